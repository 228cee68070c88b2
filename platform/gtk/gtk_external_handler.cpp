// A same-window navigation to a mailto: or tel: address, which the engine cannot show: the user
// is asked whether the desktop's program for it may open it, as the Windows engine asks, and it
// opens only on yes. The page keeps its place either way. One question per window at a time;
// navigations of that kind that come meanwhile, or without the user's gesture, go on to
// watchNavigation, which keeps the page without a question.
#include <string>

#include "gtk_backend.hpp"
#include "os/default_handler.hpp"
#include "shell/seam/external_handler.hpp"
#include "support/log.hpp"

namespace corvane {
namespace {

constexpr const char* kQuestionKey = "corvane-external-question";

void onAnswered(GtkDialog* dialog, gint response, gpointer data) {
  auto* address = static_cast<std::string*>(data);
  if (response == GTK_RESPONSE_ACCEPT)
    if (const auto opened = openWithDefaultHandler(*address); !opened)
      logLine("the desktop could not open " + *address + ": " + opened.error().message);
  gtk_widget_destroy(GTK_WIDGET(dialog));
}

void onQuestionGone(GtkWidget*, gpointer data) {
  g_object_set_data(G_OBJECT(data), kQuestionKey, nullptr);
}

void ask(GtkWindowState& state, const ExternalHandlerQuestion& question, const std::string& url) {
  GtkWidget* dialog = gtk_message_dialog_new(
      GTK_WINDOW(state.window), GtkDialogFlags(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
      GTK_MESSAGE_QUESTION, GTK_BUTTONS_NONE, "%s", question.title.c_str());
  gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(dialog), "%s",
                                           question.detail.c_str());
  gtk_window_set_title(GTK_WINDOW(dialog), question.title.c_str());
  gtk_dialog_add_buttons(GTK_DIALOG(dialog), question.cancel.c_str(), GTK_RESPONSE_CANCEL,
                         question.open.c_str(), GTK_RESPONSE_ACCEPT, nullptr);
  gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_CANCEL);
  g_signal_connect_data(
      dialog, "response", G_CALLBACK(onAnswered), new std::string(url),
      [](gpointer data, GClosure*) { delete static_cast<std::string*>(data); }, GConnectFlags(0));
  g_object_set_data(G_OBJECT(state.window), kQuestionKey, dialog);
  g_signal_connect(dialog, "destroy", G_CALLBACK(onQuestionGone), state.window);
  gtk_widget_show_all(dialog);
}

gboolean onDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision,
                        WebKitPolicyDecisionType type, gpointer data) {
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) return FALSE;
  const auto state = lockWindow(data);
  if (!state || g_object_get_data(G_OBJECT(state->window), kQuestionKey)) return FALSE;
  WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
      WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const gchar* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  if (!uri) return FALSE;
  const auto question =
      externalHandlerQuestion(uri, webkit_navigation_action_is_user_gesture(action) != FALSE);
  if (!question) return FALSE;
  webkit_policy_decision_ignore(decision);
  ask(*state, *question, uri);
  return TRUE;
}

}  // namespace

void askBeforeOtherPrograms(const std::shared_ptr<GtkWindowState>& state) {
  connectWeak(state->webView, "decide-policy", G_CALLBACK(onDecidePolicy), state);
}

}  // namespace corvane
