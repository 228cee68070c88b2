// The window's own document on its way in: each step of its navigations goes to the window's
// LoadClock, which says when the shell's page shows in place of the engine's (whose built-in error
// page is off). Child frames raise their own events, which stay the page's business. A download
// and a sign-in challenge are only watched: the engine's flyout and its dialog stay the user's.

#include <optional>
#include <utility>

#include "os/wide_text.hpp"
#include "platform/win32/win32_backend.hpp"
#include "platform/win32/wv2_runtime/com_handler.hpp"
#include "support/log.hpp"
#include "windows_rules/web_error.hpp"

namespace corvane {
namespace {

// After each step the clock was told of: its timer goes once it no longer runs.
void followClock(Win32WindowState& state) {
  if (state.window && !state.loads.timing()) KillTimer(state.window, kAnswerTimerId);
}

void reportFailure(Win32WindowState& state, const FailedLoad& failed) {
  if (state.callbacks.onLoadFailed) state.callbacks.onLoadFailed(failed);
}

// How long an aborted navigation of the document waits for the engine to say that its answer
// became a download, which the engine may do only after it ended the navigation.
constexpr UINT kAbortedLoadWaitMs = 500;

void forgetAbortedLoad(Win32WindowState& state) {
  if (state.abortedLoad && state.window) KillTimer(state.window, kAbortedLoadTimerId);
  state.abortedLoad.reset();
}

// The server's own answer, when the runtime says (0: no answer came).
int httpStatusOf(ICoreWebView2NavigationCompletedEventArgs& args) {
  const auto withStatus = ComPtr<ICoreWebView2NavigationCompletedEventArgs>::share(&args)
                              .query<ICoreWebView2NavigationCompletedEventArgs2>(
                                  IID_ICoreWebView2NavigationCompletedEventArgs2);
  int status = 0;
  if (!withStatus || FAILED(withStatus->get_HttpStatusCode(&status))) return 0;
  return status;
}

void navigationStarting(Win32WindowState& state, ICoreWebView2NavigationStartingEventArgs& args) {
  LPWSTR uri = nullptr;
  UINT64 id = 0;
  if (!state.window || FAILED(args.get_Uri(&uri))) return;
  std::string url = takeCoTaskString(uri);
  if (FAILED(args.get_NavigationId(&id))) return;
  // The document moves on: an aborted navigation before it is nobody's concern any more.
  forgetAbortedLoad(state);
  state.loads.start(id, std::move(url));
  SetTimer(state.window, kAnswerTimerId,
           static_cast<UINT>(std::chrono::milliseconds(kLoadAnswerTimeout).count()), nullptr);
}

// A document arrives: the server's, or the engine's error page for a navigation that failed.
void contentLoading(Win32WindowState& state, ICoreWebView2ContentLoadingEventArgs* args) {
  UINT64 id = 0;
  BOOL errorPage = FALSE;
  if (!args || FAILED(args->get_NavigationId(&id)) || FAILED(args->get_IsErrorPage(&errorPage)))
    return;
  state.loads.answered(id, !errorPage);
  followClock(state);
}

void navigationCompleted(Win32WindowState& state, ICoreWebView2NavigationCompletedEventArgs& args) {
  UINT64 id = 0;
  BOOL success = FALSE;
  COREWEBVIEW2_WEB_ERROR_STATUS status = COREWEBVIEW2_WEB_ERROR_STATUS_UNKNOWN;
  if (FAILED(args.get_NavigationId(&id)) || FAILED(args.get_IsSuccess(&success))) return;
  const bool known = success || SUCCEEDED(args.get_WebErrorStatus(&status));
  const LoadError error =
      success ? LoadError::None : loadErrorOfWebError(known ? static_cast<int>(status) : 0);
  const auto failed = state.loads.ended(id, error, httpStatusOf(args));
  followClock(state);
  if (!failed) return;
  logLine(failed->url + " could not be loaded (the engine's error status " +
          std::to_string(static_cast<int>(status)) + ", HTTP status " +
          std::to_string(failed->httpStatus) + ")");
  if (error != LoadError::ConnectionAborted || failed->httpStatus != 0 || !state.window)
    return reportFailure(state, *failed);
  forgetAbortedLoad(state);
  state.abortedLoad = *failed;
  SetTimer(state.window, kAbortedLoadTimerId, kAbortedLoadWaitMs, nullptr);
}

void downloadStarting(Win32WindowState& state) {
  state.loads.downloadStarted();
  followClock(state);
  if (!state.abortedLoad) return;
  logLine(state.abortedLoad->url + " became a download; the page stays");
  forgetAbortedLoad(state);
}

void answerTimedOut(Win32WindowState& state) {
  KillTimer(state.window, kAnswerTimerId);
  if (!state.webView) return;
  const auto failed = state.loads.expired();
  if (!failed) return;
  // The engine reports the stopped navigation as cancelled, which is nobody's failure.
  state.webView->Stop();
  reportFailure(state, *failed);
}

// The engine reports a navigation that became a download as a failed one; the page shown stays.
void watchDownloads(const std::shared_ptr<Win32WindowState>& state) {
  const auto view = state->webView.query<ICoreWebView2_4>(IID_ICoreWebView2_4);
  if (!view) return;
  std::weak_ptr<Win32WindowState> weak = state;
  auto starting = makeHandler<ICoreWebView2DownloadStartingEventHandler>(
      IID_ICoreWebView2DownloadStartingEventHandler,
      [weak](ICoreWebView2*, ICoreWebView2DownloadStartingEventArgs*) {
        if (auto state = weak.lock()) downloadStarting(*state);
      });
  EventRegistrationToken token{};
  if (const HRESULT hr = view->add_DownloadStarting(starting.get(), &token); FAILED(hr))
    logLine("downloads in window \"" + state->label + "\" cannot be told from failed loads (" +
            describeHresult(hr) + ")");
}

// The engine's dialog asks for the sign-in; the clock waits for the user from then on.
void watchSignIns(const std::shared_ptr<Win32WindowState>& state) {
  const auto view = state->webView.query<ICoreWebView2_10>(IID_ICoreWebView2_10);
  if (!view) return;
  std::weak_ptr<Win32WindowState> weak = state;
  auto asked = makeHandler<ICoreWebView2BasicAuthenticationRequestedEventHandler>(
      IID_ICoreWebView2BasicAuthenticationRequestedEventHandler,
      [weak](ICoreWebView2*, ICoreWebView2BasicAuthenticationRequestedEventArgs*) {
        if (auto state = weak.lock()) {
          state->loads.signInAsked();
          followClock(*state);
        }
      });
  EventRegistrationToken token{};
  if (const HRESULT hr = view->add_BasicAuthenticationRequested(asked.get(), &token); FAILED(hr))
    logLine("sign-in prompts in window \"" + state->label + "\" cannot stop its load clock (" +
            describeHresult(hr) + ")");
}

}  // namespace

void navigationTimerFired(Win32WindowState& state, UINT_PTR timer) {
  if (timer == kAnswerTimerId) return answerTimedOut(state);
  KillTimer(state.window, kAbortedLoadTimerId);
  if (auto failed = std::exchange(state.abortedLoad, std::nullopt)) reportFailure(state, *failed);
}

Result<void> watchNavigation(const std::shared_ptr<Win32WindowState>& state) {
  std::weak_ptr<Win32WindowState> weak = state;
  auto starting = makeHandler<ICoreWebView2NavigationStartingEventHandler>(
      IID_ICoreWebView2NavigationStartingEventHandler,
      [weak](ICoreWebView2*, ICoreWebView2NavigationStartingEventArgs* args) {
        auto state = weak.lock();
        if (state && args) navigationStarting(*state, *args);
      });
  auto answered = makeHandler<ICoreWebView2ContentLoadingEventHandler>(
      IID_ICoreWebView2ContentLoadingEventHandler,
      [weak](ICoreWebView2*, ICoreWebView2ContentLoadingEventArgs* args) {
        if (auto state = weak.lock()) contentLoading(*state, args);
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
  watchDownloads(state);
  watchSignIns(state);
  return {};
}

}  // namespace corvane
