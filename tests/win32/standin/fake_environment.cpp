/*
 * Makes controllers and web resource responses for the program. Creating a controller is
 * asynchronous: the call is recorded, the outcome taken from the plan, and the handler invoked
 * from a queued task. Responses are returned directly.
 */
#include "fake_environment.hpp"

#include "fake_controller.hpp"
#include "journal.hpp"
#include "later.hpp"
#include "out_text.hpp"
#include "plan.hpp"
#include "web_resources.hpp"

namespace corvane::standin {

FakeEnvironment::FakeEnvironment() : FakeObject({IID_ICoreWebView2Environment}) {}

HRESULT FakeEnvironment::CreateCoreWebView2Controller(
    HWND parentWindow, ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* handler) {
  // Comes before the null check, so a call without a handler is journalled as well.
  record("createController",
         {{"parent", describeWindow(parentWindow)},
          {"willFailWith", static_cast<unsigned long>(plan().controllerError)}});
  if (handler == nullptr) return E_POINTER;
  auto done = ComPtr<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler>::share(handler);
  // Read once here, so the completion reports the plan as it stood at the call, even if it changes
  // meanwhile.
  const HRESULT error = plan().controllerError;
  ComPtr<FakeController> controller;
  if (SUCCEEDED(error))
    controller = ComPtr<FakeController>::adopt(new FakeController(parentWindow));
  // The captures keep handler and controller alive until the task has run. On a planned failure
  // the controller is null.
  later(0, [done, error, controller] {
    record("controllerCompleted", {{"error", static_cast<unsigned long>(error)}});
    done->Invoke(error, controller.get());
  });
  return S_OK;
}

HRESULT FakeEnvironment::CreateWebResourceResponse(IStream* content, int statusCode,
                                                   LPCWSTR reasonPhrase, LPCWSTR headers,
                                                   ICoreWebView2WebResourceResponse** response) {
  // The new object's first reference passes to the caller, who must release it.
  if (response == nullptr) return E_POINTER;
  *response = new FakeWebResourceResponse(content, statusCode, reasonPhrase, headers);
  return S_OK;
}

HRESULT FakeEnvironment::get_BrowserVersionString(LPWSTR* versionInfo) {
  return copyOut(CORVANE_STANDIN_VERSION, versionInfo);
}

HRESULT FakeEnvironment::add_NewBrowserVersionAvailable(
    ICoreWebView2NewBrowserVersionAvailableEventHandler* handler, EventRegistrationToken* token) {
  return subscriptions_.add("NewBrowserVersionAvailable", handler, token);
}

HRESULT FakeEnvironment::remove_NewBrowserVersionAvailable(EventRegistrationToken token) {
  return subscriptions_.remove("NewBrowserVersionAvailable", token);
}

}  // namespace corvane::standin
