#pragma once
// Completion and event handlers made from a callable:
//
//   auto handler = makeHandler<ICoreWebView2ExecuteScriptCompletedHandler>(
//       IID_ICoreWebView2ExecuteScriptCompletedHandler,
//       [](HRESULT error, LPCWSTR json) { ... });
//
// Invoke's parameters are those of Interface::Invoke. The callable returns void (Invoke then
// answers S_OK) or an HRESULT that Invoke returns as it is. Nothing may unwind into the runtime,
// which is not C++: anything the callable throws ends there and Invoke answers E_FAIL. Callers
// report errors as values, so a throw here is a bug being contained, not a way to signal.

#include <type_traits>
#include <utility>

#include "platform/win32/wv2_runtime/com_object.hpp"

namespace corvane {

template <class Interface, class Fn, class Method = decltype(&Interface::Invoke)>
class ComHandler;

template <class Interface, class Fn, class Owner, class... Args>
class ComHandler<Interface, Fn, HRESULT (STDMETHODCALLTYPE Owner::*)(Args...)> final
    : public ComObject<Interface> {
 public:
  ComHandler(const IID& iid, Fn fn) : ComObject<Interface>({iid}), fn_(std::move(fn)) {}

  HRESULT STDMETHODCALLTYPE Invoke(Args... args) override {
    try {
      if constexpr (std::is_void_v<std::invoke_result_t<Fn&, Args...>>) {
        fn_(args...);
        return S_OK;
      } else {
        return fn_(args...);
      }
    } catch (...) {
      return E_FAIL;
    }
  }

 private:
  Fn fn_;
};

template <class Interface, class Fn>
ComPtr<Interface> makeHandler(const IID& iid, Fn fn) {
  return ComPtr<Interface>::adopt(new ComHandler<Interface, Fn>(iid, std::move(fn)));
}

}  // namespace corvane
