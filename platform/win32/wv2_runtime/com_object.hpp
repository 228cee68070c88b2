#pragma once
// Base of the COM objects this program hands to the runtime (handlers, environment options): one
// thread-safe reference count and QueryInterface over a fixed list of interfaces.

// <windows.h> must come first: the other system headers build on its types.
#include <windows.h>

#include <unknwn.h>

#include <array>
#include <atomic>
#include <cstddef>
#include <tuple>
#include <utility>

#include "os/com_ptr_win32.hpp"

namespace corvane {

// Interfaces... are the COM interfaces the object implements; the first one also answers for
// IUnknown, so every IUnknown query yields the same pointer (COM's identity rule). Objects live on
// the heap and start with one reference, which makeComObject adopts.
template <class First, class... Rest>
class ComObject : public First, public Rest... {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) final {
    if (out == nullptr) return E_POINTER;
    *out = find(iid, std::index_sequence_for<First, Rest...>{});
    if (*out == nullptr) return E_NOINTERFACE;
    AddRef();
    return S_OK;
  }

  // The runtime may AddRef and Release from any thread.
  ULONG STDMETHODCALLTYPE AddRef() final {
    return references_.fetch_add(1, std::memory_order_relaxed) + 1;
  }

  ULONG STDMETHODCALLTYPE Release() final {
    const ULONG left = references_.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (left == 0) delete this;
    return left;
  }

  ComObject(const ComObject&) = delete;
  ComObject& operator=(const ComObject&) = delete;

 protected:
  // One IID per interface, in the order of the template arguments.
  explicit ComObject(const std::array<IID, 1 + sizeof...(Rest)>& iids) : iids_(iids) {}
  virtual ~ComObject() = default;

 private:
  template <std::size_t... I>
  void* find(REFIID iid, std::index_sequence<I...>) {
    if (IsEqualIID(iid, IID_IUnknown)) return static_cast<First*>(this);
    void* found = nullptr;
    ((found == nullptr && IsEqualIID(iid, iids_[I])
          ? found = static_cast<std::tuple_element_t<I, std::tuple<First, Rest...>>*>(this)
          : found),
     ...);
    return found;
  }

  std::array<IID, 1 + sizeof...(Rest)> iids_;
  std::atomic<ULONG> references_{1};
};

// The new object's first reference, owned by the result.
template <class Object, class... Args>
ComPtr<Object> makeComObject(Args&&... args) {
  return ComPtr<Object>::adopt(new Object(std::forward<Args>(args)...));
}

}  // namespace corvane
