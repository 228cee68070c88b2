#pragma once
// Arguments of the events the plan raises: a web message from a page, a failed process.

#include <string>

#include "fake_object.hpp"
#include "platform/win32/wv2_runtime/wv2_api.hpp"

namespace corvane::standin {

class FakeWebMessageReceivedEventArgs final
    : public FakeObject<ICoreWebView2WebMessageReceivedEventArgs> {
 public:
  // `source`: the sending document's address; `message`: the string the page posted.
  FakeWebMessageReceivedEventArgs(std::wstring source, std::wstring message);

  HRESULT STDMETHODCALLTYPE get_Source(LPWSTR* value) override;
  HRESULT STDMETHODCALLTYPE get_WebMessageAsJson(LPWSTR* value) override;
  HRESULT STDMETHODCALLTYPE TryGetWebMessageAsString(LPWSTR* value) override;

 private:
  std::wstring source_;
  std::wstring message_;
};

class FakeProcessFailedEventArgs final : public FakeObject<ICoreWebView2ProcessFailedEventArgs> {
 public:
  explicit FakeProcessFailedEventArgs(COREWEBVIEW2_PROCESS_FAILED_KIND kind);

  HRESULT STDMETHODCALLTYPE get_ProcessFailedKind(COREWEBVIEW2_PROCESS_FAILED_KIND* value) override;

 private:
  COREWEBVIEW2_PROCESS_FAILED_KIND kind_;
};

}  // namespace corvane::standin
