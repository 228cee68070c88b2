// The engine's context menu with only the items both systems offer (shell/seam/context_menu.hpp).
// A page that handles the context menu itself (preventDefault on "contextmenu") gets no menu from
// the engine at all, so nothing here runs for it.
#include <vector>

#include "gtk_backend.hpp"
#include "shell/seam/context_menu.hpp"

namespace corvane {
namespace {

// Trims the menu the engine proposes for a right click before it is shown. Each top-level entry is
// translated into the shell's ContextItem, the whole list goes to keptContextItems together with
// two facts about the view, and the entries it turns down are removed from the engine's own menu.
// Nothing is kept between menus, so each one is judged by the view's state at that moment.
ContextItem contextItemOf(WebKitContextMenuItem* item) {
  // Tested first because a separator carries no stock action of its own and would otherwise fall
  // through to Other.
  if (webkit_context_menu_item_is_separator(item)) return ContextItem::Separator;
  switch (webkit_context_menu_item_get_stock_action(item)) {
    case WEBKIT_CONTEXT_MENU_ACTION_CUT:
      return ContextItem::Cut;
    case WEBKIT_CONTEXT_MENU_ACTION_COPY:
      return ContextItem::Copy;
    case WEBKIT_CONTEXT_MENU_ACTION_PASTE:
      return ContextItem::Paste;
    case WEBKIT_CONTEXT_MENU_ACTION_PASTE_AS_PLAIN_TEXT:
      return ContextItem::PasteAsPlainText;
    case WEBKIT_CONTEXT_MENU_ACTION_DELETE:
      return ContextItem::Delete;
    case WEBKIT_CONTEXT_MENU_ACTION_SELECT_ALL:
      return ContextItem::SelectAll;
    case WEBKIT_CONTEXT_MENU_ACTION_INSERT_EMOJI:
      return ContextItem::InsertEmoji;
    case WEBKIT_CONTEXT_MENU_ACTION_SPELLING_GUESS:
      return ContextItem::SpellingGuess;
    case WEBKIT_CONTEXT_MENU_ACTION_IGNORE_SPELLING:
      return ContextItem::IgnoreSpelling;
    case WEBKIT_CONTEXT_MENU_ACTION_LEARN_SPELLING:
      return ContextItem::LearnSpelling;
    case WEBKIT_CONTEXT_MENU_ACTION_NO_GUESSES_FOUND:
      return ContextItem::NoGuessesFound;
    case WEBKIT_CONTEXT_MENU_ACTION_COPY_LINK_TO_CLIPBOARD:
      return ContextItem::CopyLink;
    case WEBKIT_CONTEXT_MENU_ACTION_COPY_IMAGE_TO_CLIPBOARD:
      return ContextItem::CopyImage;
    case WEBKIT_CONTEXT_MENU_ACTION_COPY_IMAGE_URL_TO_CLIPBOARD:
      return ContextItem::CopyImageAddress;
    case WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_LINK_TO_DISK:
      return ContextItem::SaveLink;
    case WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_IMAGE_TO_DISK:
      return ContextItem::SaveImage;
    case WEBKIT_CONTEXT_MENU_ACTION_OPEN_LINK_IN_NEW_WINDOW:
      return ContextItem::OpenLinkInNewWindow;
    case WEBKIT_CONTEXT_MENU_ACTION_GO_BACK:
      return ContextItem::Back;
    case WEBKIT_CONTEXT_MENU_ACTION_GO_FORWARD:
      return ContextItem::Forward;
    case WEBKIT_CONTEXT_MENU_ACTION_RELOAD:
      return ContextItem::Reload;
    case WEBKIT_CONTEXT_MENU_ACTION_STOP:
      return ContextItem::Stop;
    case WEBKIT_CONTEXT_MENU_ACTION_INSPECT_ELEMENT:
      return ContextItem::Inspect;
    // Custom entries and stock actions not listed above end here; whether they stay is left to
    // keptContextItems.
    default:
      return ContextItem::Other;
  }
}

// A link opens in a window of its own only when something answers the engine's request for one.
bool viewOpensNewWindows(WebKitWebView* view) {
  // The final FALSE leaves blocked handlers out: a "create" handler that is connected but blocked
  // could not answer the request.
  return g_signal_has_handler_pending(view, g_signal_lookup("create", WEBKIT_TYPE_WEB_VIEW), 0,
                                      FALSE);
}

gboolean onContextMenu(WebKitWebView* view, WebKitContextMenu* menu, GdkEvent*,
                       WebKitHitTestResult*, gpointer) {
  const ContextMenuRule rule{
      viewOpensNewWindows(view),
      webkit_settings_get_enable_developer_extras(webkit_web_view_get_settings(view)) != FALSE};
  // Two lists in step: items[i] is the engine's entry for proposed[i]. The pointers are borrowed
  // from the menu.
  std::vector<WebKitContextMenuItem*> items;
  std::vector<ContextItem> proposed;
  // Only collects. Removing an entry here would change the list being walked and could free the
  // link that leads to the next one.
  for (GList* link = webkit_context_menu_get_items(menu); link; link = link->next) {
    auto* item = static_cast<WebKitContextMenuItem*>(link->data);
    items.push_back(item);
    proposed.push_back(contextItemOf(item));
  }
  // Must hold one answer per proposed entry, as the loop below indexes it unchecked. With {true,
  // false, false}, entries 1 and 2 are removed, any becomes true and the menu shows with entry 0.
  const std::vector<bool> kept = keptContextItems(proposed, rule);
  bool any = false;
  for (std::size_t index = 0; index < items.size(); ++index) {
    if (kept[index])
      any = true;
    else
      webkit_context_menu_remove(menu, items[index]);
  }
  // TRUE also ends the signal's emission, so "context-menu" handlers connected after this one do
  // not run when nothing is left.
  return any ? FALSE : TRUE;  // no menu rather than an empty one
}

}  // namespace

// Needs state->webView to exist already, and covers that view only. The handler works from the
// view it is called with, so no window state is passed and none has to be kept alive.
void filterContextMenus(const std::shared_ptr<GtkWindowState>& state) {
  g_signal_connect(state->webView, "context-menu", G_CALLBACK(onContextMenu), nullptr);
}

}  // namespace corvane
