// The browser keys and the mouse's side buttons (shell/seam/browser_keys.hpp), which the engine
// has none of on this system. A key reaches the window's handler after the page: the view hands
// the engine every key first and gives back to the window, as a new event, only those the page
// did not take (a page that calls preventDefault keeps its key). The arrow keys never come back:
// the engine takes every one it is not given for its scrolling, Alt held or not. For them a script
// in a world of the shell's own, which the page can neither see nor reach, reports each real
// arrow key press whose default the page left alone once the page's listeners are through.
#include <optional>
#include <string>
#include <string_view>

#include "gtk_backend.hpp"
#include "shell/seam/browser_keys.hpp"

namespace corvane {
namespace {

constexpr const char* kKeyWorld = "corvane-browser-keys";
constexpr const char* kKeyChannel = "browserKey";

// Posts "<canonical key name> <modifiers>", the modifiers as resources/accelerator.hpp counts
// them. Child frames have their own documents and so their own copy.
constexpr const char* kArrowKeyScript = R"js((() => {
  const channel = window.webkit.messageHandlers.browserKey;
  const names = { ArrowLeft: "Left", ArrowRight: "Right" };
  addEventListener("keydown", (event) => {
    const name = names[event.key];
    if (!event.isTrusted || !name) return;
    const modifiers = (event.shiftKey ? 1 : 0) | (event.ctrlKey ? 2 : 0) |
                      (event.altKey ? 4 : 0) | (event.metaKey ? 8 : 0);
    setTimeout(() => { if (!event.defaultPrevented) channel.postMessage(name + " " + modifiers); });
  }, true);
})();)js";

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
  const KeyPress press = keyPressOf(*event);
  const auto action = browserActionOf(press);
  if (!action) return FALSE;
  // A page of the shell's, shown from text, would come back blank: its own keys do what it offers.
  const char* uri = webkit_web_view_get_uri(state->webView);
  if (*action == BrowserAction::Reload && uri && std::string_view(uri) == "about:blank")
    return FALSE;
  // The page's arrow keys are the script's to report; one that comes back all the same is not
  // acted on twice.
  if ((press.key == "Left" || press.key == "Right") &&
      gtk_window_get_focus(GTK_WINDOW(state->window)) == GTK_WIDGET(state->webView))
    return FALSE;
  act(state, *action);
  return TRUE;
}

// Only the names the script sends; anything else is dropped.
std::optional<KeyPress> arrowPressOf(const std::string& message) {
  const auto space = message.find(' ');
  if (space == std::string::npos) return std::nullopt;
  const std::string key = message.substr(0, space);
  const std::string modifiers = message.substr(space + 1);
  if ((key != "Left" && key != "Right") || modifiers.empty() || modifiers.size() > 2 ||
      modifiers.find_first_not_of("0123456789") != std::string::npos)
    return std::nullopt;
  return KeyPress{key, {}, static_cast<unsigned>(std::stoul(modifiers))};
}

void onArrowKey(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer data) {
  const auto state = lockWindow(data);
  JSCValue* value = webkit_javascript_result_get_js_value(result);
  if (!state || !state->webView || !jsc_value_is_string(value)) return;
  // Views related to this one (its pop-ups) share its scripts and so this channel: only a key
  // pressed while this window has the focus is this window's.
  if (!gtk_window_is_active(GTK_WINDOW(state->window))) return;
  char* text = jsc_value_to_string(value);
  const auto press = arrowPressOf(text ? text : "");
  g_free(text);
  if (const auto action = press ? browserActionOf(*press) : std::nullopt) act(state, *action);
}

void watchArrowKeys(const std::shared_ptr<GtkWindowState>& state) {
  WebKitUserContentManager* content = webkit_web_view_get_user_content_manager(state->webView);
  if (!webkit_user_content_manager_register_script_message_handler_in_world(content, kKeyChannel,
                                                                            kKeyWorld))
    return;
  connectWeak(content, "script-message-received::browserKey", G_CALLBACK(onArrowKey), state);
  WebKitUserScript* script = webkit_user_script_new_for_world(
      kArrowKeyScript, WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
      WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, kKeyWorld, nullptr, nullptr);
  webkit_user_content_manager_add_script(content, script);
  webkit_user_script_unref(script);
}

gboolean onButtonPress(GtkWidget*, GdkEventButton* event, gpointer data) {
  if (event->type != GDK_BUTTON_PRESS ||
      (event->button != kFirstSideButton && event->button != kSecondSideButton))
    return FALSE;
  const auto state = lockWindow(data);
  if (!state || !state->webView) return FALSE;
  act(state,
      browserActionOf(event->button == kFirstSideButton ? SideButton::First : SideButton::Second));
  return TRUE;
}

}  // namespace

void watchBrowserKeys(const std::shared_ptr<GtkWindowState>& state) {
  connectWeak(state->window, "key-press-event", G_CALLBACK(onUnhandledKey), state, G_CONNECT_AFTER);
  connectWeak(state->webView, "button-press-event", G_CALLBACK(onButtonPress), state);
  watchArrowKeys(state);
}

}  // namespace corvane
