// The shell's permission question, and the list of kept answers, as small dialogs over its window.
// It is not modal: the window and its page go on taking their events while it is open, and it is
// destroyed with the window. Block is the default button, so Enter or a key pressed by chance never
// allows; Alt+A allows, Alt+B blocks, and Escape or the close button leave the question unanswered.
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
  gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(dialog), "%s", prompt.detail.c_str());
  gtk_window_set_title(GTK_WINDOW(dialog), prompt.title.c_str());
  gtk_dialog_add_button(GTK_DIALOG(dialog), ("_" + prompt.blockLabel).c_str(), GTK_RESPONSE_REJECT);
  gtk_dialog_add_button(GTK_DIALOG(dialog), ("_" + prompt.allowLabel).c_str(), GTK_RESPONSE_ACCEPT);
  gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_REJECT);
  auto* open = new OpenPrompt{std::move(answered)};
  g_signal_connect(dialog, "response", G_CALLBACK(onResponse), open);
  g_signal_connect_data(
      dialog, "destroy", G_CALLBACK(onDestroyed), open,
      [](gpointer data, GClosure*) { delete static_cast<OpenPrompt*>(data); }, GConnectFlags(0));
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

namespace {

struct ForgetButton {
  SitePermissionForgotten forgotten;
  std::size_t entry;
};

// Forgotten: the row goes, so that each answer is forgotten once.
void onForget(GtkButton* button, gpointer data) {
  auto* forget = static_cast<ForgetButton*>(data);
  forget->forgotten(forget->entry);
  GtkWidget* row = gtk_widget_get_ancestor(GTK_WIDGET(button), GTK_TYPE_LIST_BOX_ROW);
  if (row) gtk_widget_destroy(row);
}

// A row: the answer, and its Forget button (`button`).
GtkWidget* entryRow(const std::string& text, const std::string& forgetLabel,
                    const SitePermissionForgotten& forgotten, std::size_t entry,
                    GtkWidget*& button) {
  GtkWidget* box = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 12);
  gtk_container_set_border_width(GTK_CONTAINER(box), 6);
  GtkWidget* label = gtk_label_new(text.c_str());
  gtk_label_set_xalign(GTK_LABEL(label), 0);
  gtk_box_pack_start(GTK_BOX(box), label, TRUE, TRUE, 0);
  button = gtk_button_new_with_mnemonic(("_" + forgetLabel).c_str());
  g_signal_connect_data(
      button, "clicked", G_CALLBACK(onForget), new ForgetButton{forgotten, entry},
      [](gpointer data, GClosure*) { delete static_cast<ForgetButton*>(data); }, GConnectFlags(0));
  gtk_box_pack_end(GTK_BOX(box), button, FALSE, FALSE, 0);
  return box;
}

}  // namespace

Result<void> GtkBackend::doShowSitePermissions(const std::shared_ptr<BackendWindow>& window,
                                               const SitePermissionList& list,
                                               SitePermissionForgotten forgotten) {
  const auto state = gtkWindow(window);
  GtkWidget* dialog = gtk_dialog_new_with_buttons(
      list.title.c_str(), GTK_WINDOW(state->window), GTK_DIALOG_DESTROY_WITH_PARENT,
      ("_" + list.closeLabel).c_str(), GTK_RESPONSE_CLOSE, nullptr);
  GtkWidget* content = gtk_dialog_get_content_area(GTK_DIALOG(dialog));
  gtk_container_set_border_width(GTK_CONTAINER(content), 12);
  gtk_box_set_spacing(GTK_BOX(content), 12);
  // The keys start at the first answer's Forget: Enter forgets it, Tab goes on, Escape closes.
  GtkWidget* first = nullptr;
  GtkWidget* heading =
      gtk_label_new(list.entries.empty() ? list.emptyText.c_str() : list.heading.c_str());
  gtk_label_set_xalign(GTK_LABEL(heading), 0);
  gtk_box_pack_start(GTK_BOX(content), heading, FALSE, FALSE, 0);
  if (!list.entries.empty()) {
    GtkWidget* rows = gtk_list_box_new();
    gtk_list_box_set_selection_mode(GTK_LIST_BOX(rows), GTK_SELECTION_NONE);
    for (std::size_t i = 0; i < list.entries.size(); ++i) {
      GtkWidget* button = nullptr;
      gtk_container_add(GTK_CONTAINER(rows),
                        entryRow(list.entries[i], list.forgetLabel, forgotten, i, button));
      if (i == 0) first = button;
    }
    gtk_box_pack_start(GTK_BOX(content), rows, TRUE, TRUE, 0);
  }
  g_signal_connect(dialog, "response", G_CALLBACK(gtk_widget_destroy), nullptr);
  gtk_widget_show_all(dialog);
  if (first) gtk_widget_grab_focus(first);
  gtk_window_present(GTK_WINDOW(dialog));
  return {};
}

}  // namespace corvane
