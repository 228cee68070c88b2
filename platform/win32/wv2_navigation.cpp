// The window's own document on its way in: a navigation that fails, or gets no answer in time,
// shows the shell's page in place of the engine's (whose built-in error page is off). Child frames
// raise their own events, which stay the page's business.

#include "os/wide_text.hpp"
#include "platform/win32/win32_backend.hpp"
#include "platform/win32/wv2_runtime/com_handler.hpp"
#include "support/log.hpp"
#include "windows_rules/web_error.hpp"

namespace corvane {
namespace {

void stopWaiting(Win32WindowState& state) {
  if (state.window) KillTimer(state.window, kAnswerTimerId);
}

void reportFailure(Win32WindowState& state, LoadFailure why) {
  stopWaiting(state);
  if (state.callbacks.onLoadFailed) state.callbacks.onLoadFailed(state.loading, why);
}

// The server's own answer, when the runtime says; such a page is the server's to show.
int httpStatusOf(ICoreWebView2NavigationCompletedEventArgs& args) {
  const auto withStatus = ComPtr<ICoreWebView2NavigationCompletedEventArgs>::share(&args)
                              .query<ICoreWebView2NavigationCompletedEventArgs2>(
                                  IID_ICoreWebView2NavigationCompletedEventArgs2);
  int status = 0;
  if (!withStatus || FAILED(withStatus->get_HttpStatusCode(&status))) return 0;
  return status;
}

void navigationCompleted(Win32WindowState& state, ICoreWebView2NavigationCompletedEventArgs& args) {
  stopWaiting(state);
  BOOL success = TRUE;
  COREWEBVIEW2_WEB_ERROR_STATUS status = COREWEBVIEW2_WEB_ERROR_STATUS_UNKNOWN;
  if (FAILED(args.get_IsSuccess(&success)) || success || FAILED(args.get_WebErrorStatus(&status)) ||
      httpStatusOf(args) != 0)
    return;
  const auto why = loadFailureOfWebError(status);
  if (!why) return;
  logLine(state.loading + " could not be loaded (the engine's error status " +
          std::to_string(static_cast<int>(status)) + ")");
  reportFailure(state, *why);
}

}  // namespace

void answerTimedOut(Win32WindowState& state) {
  stopWaiting(state);
  if (!state.webView) return;
  logLine(state.loading + " gave no answer within " + std::to_string(kLoadAnswerTimeout.count()) +
          " seconds; its load is stopped");
  // The engine reports the stopped navigation as cancelled, which is nobody's failure.
  state.webView->Stop();
  reportFailure(state, LoadFailure::NoAnswer);
}

Result<void> watchNavigation(const std::shared_ptr<Win32WindowState>& state) {
  std::weak_ptr<Win32WindowState> weak = state;
  // From the start of a navigation (a redirection starts one again) to its first answer, the
  // clock runs.
  auto starting = makeHandler<ICoreWebView2NavigationStartingEventHandler>(
      IID_ICoreWebView2NavigationStartingEventHandler,
      [weak](ICoreWebView2*, ICoreWebView2NavigationStartingEventArgs* args) {
        auto state = weak.lock();
        LPWSTR uri = nullptr;
        if (!state || !state->window || !args || FAILED(args->get_Uri(&uri))) return;
        state->loading = takeCoTaskString(uri);
        SetTimer(state->window, kAnswerTimerId,
                 static_cast<UINT>(std::chrono::milliseconds(kLoadAnswerTimeout).count()), nullptr);
      });
  auto answered = makeHandler<ICoreWebView2ContentLoadingEventHandler>(
      IID_ICoreWebView2ContentLoadingEventHandler,
      [weak](ICoreWebView2*, ICoreWebView2ContentLoadingEventArgs*) {
        if (auto state = weak.lock()) stopWaiting(*state);
      });
  auto completed = makeHandler<ICoreWebView2NavigationCompletedEventHandler>(
      IID_ICoreWebView2NavigationCompletedEventHandler,
      [weak](ICoreWebView2*, ICoreWebView2NavigationCompletedEventArgs* args) {
        auto state = weak.lock();
        if (state && args) navigationCompleted(*state, *args);
      });
  EventRegistrationToken token{};
  HRESULT hr = state->webView->add_NavigationStarting(starting.get(), &token);
  if (SUCCEEDED(hr)) hr = state->webView->add_ContentLoading(answered.get(), &token);
  if (SUCCEEDED(hr)) hr = state->webView->add_NavigationCompleted(completed.get(), &token);
  if (FAILED(hr))
    return makeError("the web view's navigations could not be watched (" + describeHresult(hr) +
                     ")");
  return {};
}

}  // namespace corvane
