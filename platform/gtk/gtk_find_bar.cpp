// Ctrl+F: a small bar over the page that finds text in it through the engine's find controller.
// Typing searches from the start, Enter goes to the next match and Shift+Enter to the previous
// one, the label counts the matches, Escape closes the bar and gives the focus back to the page.
// The bar belongs to its window (object data of the window widget) and goes with it.
#include <string>

#include "gtk_backend.hpp"
#include "shell/seam/find_in_page.hpp"

namespace corvane {
namespace {

constexpr const char* kFindBarKey = "corvane-find-bar";
// With wrapping on, the match after the last one is the first again, and the one before the first
// is the last.
constexpr guint kFindOptions =
    WEBKIT_FIND_OPTIONS_CASE_INSENSITIVE | WEBKIT_FIND_OPTIONS_WRAP_AROUND;

// The window's object data owns the struct alone: the widget pointers are borrowed from the widget
// tree, so deleting a FindBar frees no widget.
struct FindBar {
  GtkWidget* bar = nullptr;
  GtkWidget* entry = nullptr;
  GtkWidget* count = nullptr;
  WebKitFindController* finder = nullptr;  // the view's, for the view's life
};

// Null until showFindBar has first run for this window, so the signal handlers test the result
// before using it.
FindBar* findBarOf(GtkWidget* window) {
  return static_cast<FindBar*>(g_object_get_data(G_OBJECT(window), kFindBarKey));
}

void showCount(FindBar& bar, guint matches) {
  gtk_label_set_text(GTK_LABEL(bar.count), findMatchesText(matches).c_str());
}

// Runs when the entry's text changes and again when the bar is shown. An empty entry ends the
// search, which takes the highlights off the page, and blanks the label so that no old count
// stays.
void search(FindBar& bar) {
  const gchar* text = gtk_entry_get_text(GTK_ENTRY(bar.entry));
  if (!text || !*text) {
    webkit_find_controller_search_finish(bar.finder);
    gtk_label_set_text(GTK_LABEL(bar.count), "");
    return;
  }
  // This returns before the page has been searched: the result comes later, through onFoundText or
  // onFailedToFind.
  webkit_find_controller_search(bar.finder, text, kFindOptions, kFindMaxMatches);
}

// The bar is hidden, not destroyed: its widgets and the entry's text stay, so showFindBar can take
// up the same search again.
void close(const std::shared_ptr<GtkWindowState>& state, FindBar& bar) {
  webkit_find_controller_search_finish(bar.finder);
  gtk_widget_hide(bar.bar);
  gtk_widget_grab_focus(GTK_WIDGET(state->webView));
}

void onFoundText(WebKitFindController*, guint matches, gpointer data) {
  if (const auto state = lockWindow(data))
    if (FindBar* bar = findBarOf(state->window)) showCount(*bar, matches);
}

void onFailedToFind(WebKitFindController*, gpointer data) {
  if (const auto state = lockWindow(data))
    if (FindBar* bar = findBarOf(state->window)) showCount(*bar, 0);
}

// GtkSearchEntry holds this signal back briefly after a key, so fast typing starts one search
// rather than one for each letter.
void onSearchChanged(GtkSearchEntry*, gpointer data) {
  if (const auto state = lockWindow(data))
    if (FindBar* bar = findBarOf(state->window)) search(*bar);
}

// TRUE stops the key here; FALSE lets the entry go on to handle it, as ordinary typing needs.
gboolean onEntryKey(GtkWidget*, GdkEventKey* event, gpointer data) {
  const auto state = lockWindow(data);
  FindBar* bar = state ? findBarOf(state->window) : nullptr;
  if (!bar) return FALSE;
  // The mask leaves out Caps Lock and Num Lock. Only Shift is tested below, so Ctrl+Enter goes to
  // the next match just as Enter does.
  const guint modifiers = event->state & gtk_accelerator_get_default_mod_mask();
  switch (event->keyval) {
    case GDK_KEY_Escape:
      close(state, *bar);
      return TRUE;
    case GDK_KEY_Return:
    case GDK_KEY_KP_Enter:
      if (modifiers & GDK_SHIFT_MASK)
        webkit_find_controller_search_previous(bar->finder);
      else
        webkit_find_controller_search_next(bar->finder);
      return TRUE;
    default:
      return FALSE;
  }
}

void onPrevious(GtkButton*, gpointer data) {
  if (const auto state = lockWindow(data))
    if (FindBar* bar = findBarOf(state->window))
      webkit_find_controller_search_previous(bar->finder);
}

void onNext(GtkButton*, gpointer data) {
  if (const auto state = lockWindow(data))
    if (FindBar* bar = findBarOf(state->window)) webkit_find_controller_search_next(bar->finder);
}

void onClose(GtkButton*, gpointer data) {
  if (const auto state = lockWindow(data))
    if (FindBar* bar = findBarOf(state->window)) close(state, *bar);
}

GtkWidget* addButton(const std::shared_ptr<GtkWindowState>& state, GtkWidget* box,
                     const char* label, GCallback clicked) {
  GtkWidget* button = gtk_button_new_with_label(label);
  // A click then leaves the focus in the entry, so Enter and Escape still reach onEntryKey.
  gtk_widget_set_can_focus(button, FALSE);
  gtk_box_pack_start(GTK_BOX(box), button, FALSE, FALSE, 0);
  connectWeak(button, "clicked", clicked, state);
  return button;
}

FindBar& makeFindBar(const std::shared_ptr<GtkWindowState>& state) {
  auto* bar = new FindBar{};
  bar->finder = webkit_web_view_get_find_controller(state->webView);
  bar->bar = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 6);
  gtk_widget_set_margin_start(bar->bar, 6);
  gtk_widget_set_margin_end(bar->bar, 6);
  gtk_widget_set_margin_top(bar->bar, 4);
  gtk_widget_set_margin_bottom(bar->bar, 4);
  bar->entry = gtk_search_entry_new();
  gtk_entry_set_placeholder_text(GTK_ENTRY(bar->entry), "Find in page");
  gtk_entry_set_width_chars(GTK_ENTRY(bar->entry), 30);
  gtk_box_pack_start(GTK_BOX(bar->bar), bar->entry, FALSE, FALSE, 0);
  addButton(state, bar->bar, "Previous", G_CALLBACK(onPrevious));
  addButton(state, bar->bar, "Next", G_CALLBACK(onNext));
  bar->count = gtk_label_new("");
  gtk_box_pack_start(GTK_BOX(bar->bar), bar->count, FALSE, FALSE, 6);
  GtkWidget* closer = addButton(state, bar->bar, "Close", G_CALLBACK(onClose));
  gtk_box_pack_end(GTK_BOX(bar->bar), closer, FALSE, FALSE, 0);
  // The entry handles Escape and Enter before its own bindings see them.
  connectWeak(bar->entry, "key-press-event", G_CALLBACK(onEntryKey), state);
  connectWeak(bar->entry, "search-changed", G_CALLBACK(onSearchChanged), state);
  connectWeak(bar->finder, "found-text", G_CALLBACK(onFoundText), state);
  // Both signals pass the number of matches in the same form, so one handler serves them.
  connectWeak(bar->finder, "counted-matches", G_CALLBACK(onFoundText), state);
  connectWeak(bar->finder, "failed-to-find-text", G_CALLBACK(onFailedToFind), state);
  gtk_box_pack_start(GTK_BOX(state->content), bar->bar, FALSE, FALSE, 0);
  // From here on findBarOf finds the bar, and the callback deletes the struct when the window
  // object goes.
  g_object_set_data_full(G_OBJECT(state->window), kFindBarKey, bar,
                         [](gpointer owned) { delete static_cast<FindBar*>(owned); });
  return *bar;
}

}  // namespace

void showFindBar(const std::shared_ptr<GtkWindowState>& state) {
  FindBar* existing = findBarOf(state->window);
  FindBar& bar = existing ? *existing : makeFindBar(state);
  gtk_widget_show_all(bar.bar);
  gtk_widget_grab_focus(bar.entry);  // which selects what the entry holds, to be typed over
  // Closing ended the search, so text kept in the entry must be searched again to bring back its
  // highlights and count. On the first showing the entry is empty, and this only clears the label.
  search(bar);
}

}  // namespace corvane
