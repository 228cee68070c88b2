// The shell's permission question as a small dialog over its window. It is not modal: the window
// and its page go on taking their events while it is open, and it is destroyed with the window.
// Block is the default button, so Enter or a key pressed by chance never allows; Alt+A allows,
// Alt+B blocks, and Escape or the close button leave the question unanswered.
#include "gtk_backend.hpp"

namespace corvane {
namespace {

struct OpenPrompt {
  PermissionAnswered answered;
};

void onResponse(GtkDialog* dialog, gint response, gpointer data) {
  auto* open = static_cast<OpenPrompt*>(data);
  std::optional<bool> allowed;
  if (response == GTK_RESPONSE_ACCEPT) allowed = true;
  if (response == GTK_RESPONSE_REJECT) allowed = false;
  if (open->answered) std::exchange(open->answered, nullptr)(allowed);
  gtk_widget_destroy(GTK_WIDGET(dialog));
}

void onDestroyed(GtkWidget*, gpointer data) {
  auto* open = static_cast<OpenPrompt*>(data);
  if (open->answered) std::exchange(open->answered, nullptr)(std::nullopt);
}

void onPromptGone(GtkWidget* dialog, gpointer data) {
  if (const auto state = lockWindow(data); state && state->permissionPrompt == dialog)
    state->permissionPrompt = nullptr;
}

}  // namespace

Result<void> GtkBackend::doAskPermission(const std::shared_ptr<BackendWindow>& window,
                                         const PermissionPrompt& prompt,
                                         PermissionAnswered answered) {
  const auto state = gtkWindow(window);
  if (state->permissionPrompt) return makeError("the window already shows a question");
  // The texts are shown as they are: "%s", never as a format or as markup.
  GtkWidget* dialog =
      gtk_message_dialog_new(GTK_WINDOW(state->window), GTK_DIALOG_DESTROY_WITH_PARENT,
                             GTK_MESSAGE_QUESTION, GTK_BUTTONS_NONE, "%s", prompt.question.c_str());
  gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(dialog), "%s",
                                           prompt.detail.c_str());
  gtk_window_set_title(GTK_WINDOW(dialog), prompt.title.c_str());
  gtk_dialog_add_button(GTK_DIALOG(dialog), ("_" + prompt.blockLabel).c_str(),
                        GTK_RESPONSE_REJECT);
  gtk_dialog_add_button(GTK_DIALOG(dialog), ("_" + prompt.allowLabel).c_str(),
                        GTK_RESPONSE_ACCEPT);
  gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_REJECT);
  auto* open = new OpenPrompt{std::move(answered)};
  g_signal_connect(dialog, "response", G_CALLBACK(onResponse), open);
  g_signal_connect_data(dialog, "destroy", G_CALLBACK(onDestroyed), open,
                        [](gpointer data, GClosure*) { delete static_cast<OpenPrompt*>(data); },
                        GConnectFlags(0));
  // The state forgets the dialog when it goes, however it goes.
  state->permissionPrompt = dialog;
  connectWeak(dialog, "destroy", G_CALLBACK(onPromptGone), state);
  gtk_widget_show_all(dialog);
  gtk_window_present(GTK_WINDOW(dialog));
  return {};
}

void GtkBackend::doWithdrawPermissionPrompt(const std::shared_ptr<BackendWindow>& window) {
  const auto state = gtkWindow(window);
  if (state->permissionPrompt) gtk_widget_destroy(state->permissionPrompt);
}

}  // namespace corvane
