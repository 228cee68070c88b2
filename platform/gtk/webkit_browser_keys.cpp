// The browser keys and the mouse's side buttons (shell/seam/browser_keys.hpp), which the engine
// has none of on this system. A key reaches the window's handler after the page: the view hands
// the engine every key first and gives back to the window, as a new event, only those the page
// did not take (a page that calls preventDefault keeps its key).
#include "gtk_backend.hpp"
#include "shell/seam/browser_keys.hpp"

namespace corvane {
namespace {

// X numbers the side buttons after the wheel's four directions.
constexpr guint kFirstSideButton = 8;
constexpr guint kSecondSideButton = 9;

void act(const std::shared_ptr<GtkWindowState>& state, BrowserAction action) {
  WebKitWebView* view = state->webView;
  switch (action) {
    case BrowserAction::Back:
      if (webkit_web_view_can_go_back(view)) webkit_web_view_go_back(view);
      return;
    case BrowserAction::Forward:
      if (webkit_web_view_can_go_forward(view)) webkit_web_view_go_forward(view);
      return;
    case BrowserAction::Reload:
      webkit_web_view_reload(view);
      return;
    case BrowserAction::Find:
      showFindBar(state);
      return;
    case BrowserAction::Print:
      printPage(state);
      return;
  }
}

// After the window's own handling: only keys that neither a menu-bar shortcut, the focused
// widget nor the page took.
gboolean onUnhandledKey(GtkWidget*, GdkEventKey* event, gpointer data) {
  const auto state = lockWindow(data);
  if (!state || !state->webView) return FALSE;
  const auto action = browserActionOf(keyPressOf(*event));
  if (!action) return FALSE;
  act(state, *action);
  return TRUE;
}

gboolean onButtonPress(GtkWidget*, GdkEventButton* event, gpointer data) {
  if (event->type != GDK_BUTTON_PRESS ||
      (event->button != kFirstSideButton && event->button != kSecondSideButton))
    return FALSE;
  const auto state = lockWindow(data);
  if (!state || !state->webView) return FALSE;
  act(state, browserActionOf(event->button == kFirstSideButton ? SideButton::First
                                                               : SideButton::Second));
  return TRUE;
}

}  // namespace

void watchBrowserKeys(const std::shared_ptr<GtkWindowState>& state) {
  connectWeak(state->window, "key-press-event", G_CALLBACK(onUnhandledKey), state, G_CONNECT_AFTER);
  connectWeak(state->webView, "button-press-event", G_CALLBACK(onButtonPress), state);
}

}  // namespace corvane
