// The window's own document on its way in: a load that fails or gets no answer shows the shell's
// page instead of the engine's error text, and addresses the window cannot show keep the page.
#include <optional>
#include <string>
#include <utility>

#include "gtk_backend.hpp"
#include "support/log.hpp"
#include "support/url.hpp"

namespace corvane {
namespace {

// Nothing for loads that were stopped or turned away (a new load, a download, a policy), which
// are nobody's failure.
std::optional<LoadFailure> loadFailureOf(const GError* error) {
  if (error->domain == WEBKIT_POLICY_ERROR) return std::nullopt;
  if (error->domain == WEBKIT_NETWORK_ERROR)
    return error->code == WEBKIT_NETWORK_ERROR_CANCELLED
               ? std::nullopt
               : std::optional(LoadFailure::ConnectionCut);
  if (error->domain == G_RESOLVER_ERROR) return LoadFailure::NameNotResolved;
  if (error->domain == G_TLS_ERROR) return LoadFailure::SecureConnection;
  if (error->domain == G_IO_ERROR) {
    switch (error->code) {
      case G_IO_ERROR_CANCELLED:
        return std::nullopt;
      case G_IO_ERROR_HOST_NOT_FOUND:
        return LoadFailure::NameNotResolved;
      case G_IO_ERROR_CONNECTION_REFUSED:
      case G_IO_ERROR_HOST_UNREACHABLE:
      case G_IO_ERROR_NETWORK_UNREACHABLE:
      case G_IO_ERROR_TIMED_OUT:
        return LoadFailure::CannotConnect;
      default:
        return LoadFailure::ConnectionCut;
    }
  }
  return LoadFailure::ConnectionCut;
}

void stopWaiting(GtkWindowState& state) {
  if (state.answerTimer) g_source_remove(std::exchange(state.answerTimer, 0));
}

// Once the engine is through with the failed load: a page loaded from inside its failure signal
// can be cancelled by what the engine still does for the old one.
void reportFailure(const std::shared_ptr<GtkWindowState>& state, const std::string& url,
                   LoadFailure why) {
  stopWaiting(*state);
  std::weak_ptr<GtkWindowState> weak = state;
  state->backend->postToUi([weak, url, why] {
    const auto alive = weak.lock();
    if (alive && alive->webView && alive->callbacks.onLoadFailed)
      alive->callbacks.onLoadFailed(url, why);
  });
}

gboolean onNoAnswer(gpointer data) {
  const auto state = lockWindow(data);
  if (!state) return G_SOURCE_REMOVE;
  state->answerTimer = 0;
  logLine(state->loading + " gave no answer within " + std::to_string(kLoadAnswerTimeout.count()) +
          " seconds; its load is stopped");
  // The shell's page replaces the load, which the engine then reports as cancelled.
  webkit_web_view_stop_loading(state->webView);
  reportFailure(state, state->loading, LoadFailure::NoAnswer);
  return G_SOURCE_REMOVE;
}

// From the start of a load until its first answer (the document committed) the clock runs; a
// redirection starts it again. The view's own address still names the page shown when a load
// starts, so the address is the one the navigation asked for.
void onLoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
  const auto state = lockWindow(data);
  if (!state) return;
  stopWaiting(*state);
  if (event != WEBKIT_LOAD_STARTED && event != WEBKIT_LOAD_REDIRECTED) return;
  if (event == WEBKIT_LOAD_STARTED) state->loading = std::exchange(state->asked, {});
  state->answerTimer =
      g_timeout_add_seconds_full(G_PRIORITY_DEFAULT, static_cast<guint>(kLoadAnswerTimeout.count()),
                                 onNoAnswer, newWeakWindow(state), deleteWeakWindow);
}

gboolean onLoadFailed(WebKitWebView*, WebKitLoadEvent, gchar* uri, GError* error, gpointer data) {
  const auto state = lockWindow(data);
  if (!state) return FALSE;
  // Failed or stopped, the load waits for nothing any more.
  stopWaiting(*state);
  const auto why = error ? loadFailureOf(error) : std::nullopt;
  if (!why) return FALSE;
  logLine(std::string(uri ? uri : "") + " could not be loaded: " + error->message + " (" +
          g_quark_to_string(error->domain) + " " + std::to_string(error->code) + ")");
  reportFailure(state, uri ? uri : "", *why);
  return TRUE;  // the shell's page, not the engine's
}

gboolean onDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision,
                        WebKitPolicyDecisionType type, gpointer data) {
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) return FALSE;
  const auto state = lockWindow(data);
  WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
      WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const gchar* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  if (!state || !uri) return FALSE;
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
}

}  // namespace corvane
