#pragma once
// The environment: makes the controller (or fails to, as the plan says) and the responses the
// program answers requests with.

#include "fake_object.hpp"
#include "platform/win32/wv2_runtime/wv2_api.hpp"
#include "subscriptions.hpp"

namespace corvane::standin {

class FakeEnvironment final : public FakeObject<ICoreWebView2Environment> {
 public:
  FakeEnvironment();

  HRESULT STDMETHODCALLTYPE CreateCoreWebView2Controller(
      HWND parentWindow,
      ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* handler) override;
  HRESULT STDMETHODCALLTYPE
  CreateWebResourceResponse(IStream* content, int statusCode, LPCWSTR reasonPhrase, LPCWSTR headers,
                            ICoreWebView2WebResourceResponse** response) override;
  HRESULT STDMETHODCALLTYPE get_BrowserVersionString(LPWSTR* versionInfo) override;
  HRESULT STDMETHODCALLTYPE
  add_NewBrowserVersionAvailable(ICoreWebView2NewBrowserVersionAvailableEventHandler* handler,
                                 EventRegistrationToken* token) override;
  HRESULT STDMETHODCALLTYPE
  remove_NewBrowserVersionAvailable(EventRegistrationToken token) override;

 private:
  Subscriptions subscriptions_;
};

}  // namespace corvane::standin
