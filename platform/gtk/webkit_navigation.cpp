// The window's own document on its way in: each step of its loads goes to the window's LoadClock,
// which says when the shell's page shows instead of the engine's error text or a blank window;
// addresses the window cannot show keep the page.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "gtk_backend.hpp"
#include "support/log.hpp"
#include "support/url.hpp"

namespace corvane {
namespace {

// The engine gives up after this many redirections of one load.
constexpr int kEngineRedirectionLimit = 20;

// The engine's own errors come with no error domain. Its redirections go only to the web's
// schemes; a navigation anywhere else is turned away before it starts (onDecidePolicy).
LoadError engineLoadError(const char* uri, int redirections) {
  if (redirections >= kEngineRedirectionLimit) return LoadError::TooManyRedirects;
  const auto scheme = readScheme(uri ? uri : "");
  if (scheme && *scheme != "https" && *scheme != "http") return LoadError::RedirectRefused;
  return LoadError::Unknown;
}

LoadError ioLoadError(int code) {
  switch (code) {
    case G_IO_ERROR_CANCELLED:
      return LoadError::Cancelled;
    case G_IO_ERROR_HOST_NOT_FOUND:
      return LoadError::NameNotResolved;
    case G_IO_ERROR_CONNECTION_REFUSED:
      return LoadError::ConnectionRefused;
    case G_IO_ERROR_HOST_UNREACHABLE:
    case G_IO_ERROR_NETWORK_UNREACHABLE:
      return LoadError::Unreachable;
    case G_IO_ERROR_TIMED_OUT:
      return LoadError::EngineTimedOut;
    default:
      return LoadError::ConnectionAborted;
  }
}

bool hasNoDomain(const GError& error) {
  const char* domain = g_quark_to_string(error.domain);
  return !domain || !*domain;
}

LoadError loadErrorOf(const GError& error, const char* uri, int redirections) {
  if (error.domain == WEBKIT_POLICY_ERROR) {
    if (error.code == WEBKIT_POLICY_ERROR_CANNOT_USE_RESTRICTED_PORT)
      return LoadError::RestrictedPort;
    // A download, a response the engine cannot show, a navigation turned away.
    return error.code == WEBKIT_POLICY_ERROR_FAILED ? LoadError::Unknown : LoadError::TakenOver;
  }
  if (error.domain == WEBKIT_NETWORK_ERROR) {
    if (error.code == WEBKIT_NETWORK_ERROR_CANCELLED) return LoadError::Cancelled;
    return error.code == WEBKIT_NETWORK_ERROR_TRANSPORT ? LoadError::ConnectionAborted
                                                        : LoadError::Unknown;
  }
  if (error.domain == G_RESOLVER_ERROR) return LoadError::NameNotResolved;
  if (error.domain == G_TLS_ERROR)
    return error.code == G_TLS_ERROR_CERTIFICATE_REQUIRED ? LoadError::ClientCertificate
                                                          : LoadError::Certificate;
  if (error.domain == G_IO_ERROR) return ioLoadError(error.code);
  if (hasNoDomain(error)) return engineLoadError(uri, redirections);
  return LoadError::Unknown;
}

std::string describeError(const GError& error) {
  const std::string domain =
      hasNoDomain(error) ? "the engine's own error" : g_quark_to_string(error.domain);
  return std::string(error.message ? error.message : "") + " (" + domain + ", code " +
         std::to_string(error.code) + ")";
}

gboolean onNoAnswer(gpointer data);

void armTimer(const std::shared_ptr<GtkWindowState>& state) {
  if (state->answerTimer) g_source_remove(state->answerTimer);
  state->answerTimer =
      g_timeout_add_seconds_full(G_PRIORITY_DEFAULT, static_cast<guint>(kLoadAnswerTimeout.count()),
                                 onNoAnswer, newWeakWindow(state), deleteWeakWindow);
}

// After each step the clock was told of: its timer goes once it no longer runs.
void followClock(GtkWindowState& state) {
  if (!state.loads.timing() && state.answerTimer)
    g_source_remove(std::exchange(state.answerTimer, 0));
}

// Once the engine is through with the failed load: a page loaded from inside its failure signal
// can be cancelled by what the engine still does for the old one.
void reportFailure(const std::shared_ptr<GtkWindowState>& state, FailedLoad failed) {
  std::weak_ptr<GtkWindowState> weak = state;
  state->backend->postToUi([weak, failed = std::move(failed)] {
    const auto alive = weak.lock();
    if (alive && alive->webView && alive->callbacks.onLoadFailed)
      alive->callbacks.onLoadFailed(failed);
  });
}

gboolean onNoAnswer(gpointer data) {
  const auto state = lockWindow(data);
  if (!state) return G_SOURCE_REMOVE;
  state->answerTimer = 0;
  auto failed = state->loads.expired();
  if (!failed) return G_SOURCE_REMOVE;
  // The shell's page replaces the load, which the engine then reports as cancelled.
  webkit_web_view_stop_loading(state->webView);
  reportFailure(state, std::move(*failed));
  return G_SOURCE_REMOVE;
}

// A server's answer that is only blank space: nothing to show but a white window. The engine hands
// an empty answer over as one NUL.
bool blank(const guchar* data, gsize length) {
  for (gsize i = 0; i < length; ++i)
    if (data[i] != '\0' && !g_ascii_isspace(data[i])) return false;
  return true;
}

struct AnswerCheck {
  WeakWindow window;
  LoadClock::NavigationId load;
  int status;
};

void onAnswerRead(GObject* resource, GAsyncResult* result, gpointer data) {
  const std::unique_ptr<AnswerCheck> check(static_cast<AnswerCheck*>(data));
  gsize length = 0;
  GError* error = nullptr;
  guchar* body =
      webkit_web_resource_get_data_finish(WEBKIT_WEB_RESOURCE(resource), result, &length, &error);
  const bool shown = body && !blank(body, length);
  g_free(body);
  if (error) g_error_free(error);
  const auto state = check->window.lock();
  if (!state) return;
  state->loads.answered(check->load, shown);
  auto failed = state->loads.ended(check->load, LoadError::None, check->status);
  if (!failed) return;
  logLine(failed->url + " was answered with status " + std::to_string(check->status) +
          " and no page");
  reportFailure(state, std::move(*failed));
}

// The document has arrived in full: an error status is the server's own page when it sent one,
// else the window would stay blank.
void loadFinished(const std::shared_ptr<GtkWindowState>& state) {
  WebKitWebResource* resource = webkit_web_view_get_main_resource(state->webView);
  WebKitURIResponse* response = resource ? webkit_web_resource_get_response(resource) : nullptr;
  const int status = response ? static_cast<int>(webkit_uri_response_get_status_code(response)) : 0;
  if (status < 400) {
    state->loads.ended(state->loadNumber, LoadError::None, status);
    return;
  }
  webkit_web_resource_get_data(resource, nullptr, onAnswerRead,
                               new AnswerCheck{state, state->loadNumber, status});
}

// The view's own address still names the page shown when a load starts, so the address is the
// one the navigation asked for; after a redirection it names the new one.
void onLoadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
  const auto state = lockWindow(data);
  if (!state) return;
  switch (event) {
    case WEBKIT_LOAD_STARTED: {
      std::string url = std::exchange(state->asked, {});
      if (url.empty() && webkit_web_view_get_uri(view)) url = webkit_web_view_get_uri(view);
      state->redirections = 0;
      state->loads.start(++state->loadNumber, std::move(url));
      armTimer(state);
      return;
    }
    case WEBKIT_LOAD_REDIRECTED:
      ++state->redirections;
      state->asked.clear();
      state->loads.start(state->loadNumber,
                         webkit_web_view_get_uri(view) ? webkit_web_view_get_uri(view) : "");
      armTimer(state);
      return;
    case WEBKIT_LOAD_COMMITTED:
      state->loads.answered(state->loadNumber, true);
      break;
    case WEBKIT_LOAD_FINISHED:
      loadFinished(state);
      break;
  }
  followClock(*state);
}

gboolean onLoadFailed(WebKitWebView*, WebKitLoadEvent, gchar* uri, GError* error, gpointer data) {
  const auto state = lockWindow(data);
  if (!state) return FALSE;
  const LoadError what = error ? loadErrorOf(*error, uri, state->redirections) : LoadError::Unknown;
  auto failed = state->loads.ended(state->loadNumber, what, 0);
  followClock(*state);
  if (!failed) return FALSE;
  // The address the engine gave up on: a redirection's, say.
  if (uri) failed->url = uri;
  logLine(failed->url + " could not be loaded: " +
          (error ? describeError(*error) : std::string("no error given")));
  reportFailure(state, std::move(*failed));
  return TRUE;  // the shell's page, not the engine's
}

// A sign-in dialog asks the user; the engine's own one, drawn over the view.
gboolean onAuthenticate(WebKitWebView*, WebKitAuthenticationRequest*, gpointer data) {
  if (const auto state = lockWindow(data)) {
    state->loads.signInAsked();
    followClock(*state);
  }
  return FALSE;
}

gboolean onResponse(GtkWindowState& state, WebKitResponsePolicyDecision* decision) {
  // The server has answered the document: whatever becomes of it, it is no longer waited for.
  if (webkit_response_policy_decision_is_main_frame_main_resource(decision)) {
    state.loads.answered(state.loadNumber, false);
    followClock(state);
  }
  return FALSE;
}

gboolean onDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision,
                        WebKitPolicyDecisionType type, gpointer data) {
  const auto state = lockWindow(data);
  if (!state) return FALSE;
  if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE)
    return onResponse(*state, WEBKIT_RESPONSE_POLICY_DECISION(decision));
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) return FALSE;
  WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
      WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const gchar* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  if (!uri) return FALSE;
  if (windowCanShow(uri, state->origin.scheme)) {
    // The main document's next load, when one starts; a frame's navigation starts none.
    state->asked = uri;
    return FALSE;
  }
  // The engine would replace the page with its notice that it cannot show the address. No other
  // program is started for it: the page holds no grant to open one.
  logLine("kept the page: a window cannot show " + readScheme(uri).value_or("such") +
          ": addresses");
  webkit_policy_decision_ignore(decision);
  return TRUE;
}

}  // namespace

void watchNavigation(const std::shared_ptr<GtkWindowState>& state) {
  GtkWidget* view = GTK_WIDGET(state->webView);
  connectWeak(view, "load-changed", G_CALLBACK(onLoadChanged), state);
  connectWeak(view, "load-failed", G_CALLBACK(onLoadFailed), state);
  connectWeak(view, "decide-policy", G_CALLBACK(onDecidePolicy), state);
  connectWeak(view, "authenticate", G_CALLBACK(onAuthenticate), state);
}

}  // namespace corvane
