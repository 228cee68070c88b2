// Keys for the window's menu bar, and the keys the shell types into the engine for an editing
// command. Keyboard focus normally sits in the engine's own window, in another process, so the
// window's loop never sees those keys: the engine offers each accelerator-like key to the
// controller first (AcceleratorKeyPressed). Keys that do reach the loop (focus on the frame
// itself) take the same path.

#include "platform/win32/win32_backend.hpp"
#include "platform/win32/wv2_runtime/com_handler.hpp"
#include "support/log.hpp"
#include "windows_rules/windows_keys.hpp"

namespace corvane {
namespace {

// Marks the input the shell synthesizes, so that the loop never takes it for a shortcut.
constexpr ULONG_PTR kTypedByShell = 0x43524B59;  // "CRKY"

bool held(int virtualKey) { return GetKeyState(virtualKey) < 0; }

unsigned heldModifiers() {
  unsigned modifiers = 0;
  if (held(VK_SHIFT)) modifiers |= kModShift;
  if (held(VK_CONTROL)) modifiers |= kModControl;
  if (held(VK_MENU)) modifiers |= kModAlt;
  if (held(VK_LWIN) || held(VK_RWIN)) modifiers |= kModSuper;
  return modifiers;
}

// What the key types with Shift held in the current layout, asked without disturbing a dead key
// the user may have pending; 0 for nothing or a dead key.
char32_t shiftedCharacter(UINT virtualKey) {
  BYTE keys[256] = {};
  keys[VK_SHIFT] = 0x80;
  wchar_t typed[4] = {};
  constexpr UINT kKeepKeyboardState = 0x4;
  const int count = ToUnicodeEx(virtualKey, MapVirtualKeyW(virtualKey, MAPVK_VK_TO_VSC), keys,
                                typed, 4, kKeepKeyboardState, GetKeyboardLayout(0));
  return count == 1 ? static_cast<char32_t>(typed[0]) : 0;
}

KeyPress pressOf(UINT virtualKey) {
  VirtualKeyPress key;
  key.virtualKey = virtualKey;
  // The top bit marks a dead key.
  key.unshifted = static_cast<char32_t>(MapVirtualKeyW(virtualKey, MAPVK_VK_TO_CHAR) & 0x7FFFFFFF);
  key.modifiers = heldModifiers();
  if (key.modifiers & kModShift) key.shifted = shiftedCharacter(virtualKey);
  return keyPressOf(key);
}

// The keys of an editing command are those its predefined item shows (Ctrl+C, Ctrl+Shift+Z...):
// the engine's own editing keys on Windows.
std::optional<Accelerator> editingKeys(EditingCommand command) {
  return predefinedAccelerator(editingItemOf(command));
}

INPUT keyInput(WORD virtualKey, bool up) {
  INPUT input{};
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = virtualKey;
  input.ki.wScan = static_cast<WORD>(MapVirtualKeyW(virtualKey, MAPVK_VK_TO_VSC));
  input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
  input.ki.dwExtraInfo = kTypedByShell;
  return input;
}

// Shift and Control as the keys ask, a Shift the user still holds let go first; Alt and the logo
// key are left alone, since letting them go on their own opens the menu bar or the Start menu.
void typeKeys(const Accelerator& keys, WORD virtualKey) {
  std::vector<INPUT> inputs;
  const bool shift = keys.modifiers & kModShift;
  if (!shift && GetAsyncKeyState(VK_SHIFT) < 0) inputs.push_back(keyInput(VK_SHIFT, true));
  if (keys.modifiers & kModControl) inputs.push_back(keyInput(VK_CONTROL, false));
  if (shift) inputs.push_back(keyInput(VK_SHIFT, false));
  inputs.push_back(keyInput(virtualKey, false));
  inputs.push_back(keyInput(virtualKey, true));
  if (shift) inputs.push_back(keyInput(VK_SHIFT, true));
  if (keys.modifiers & kModControl) inputs.push_back(keyInput(VK_CONTROL, true));
  SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

}  // namespace

bool Win32Backend::keyPressed(Win32WindowState& state, const KeyPress& press) {
  // An editing item's own keys are what the item does: the engine acts on them itself, as it
  // would with no menu at all, rather than the shell typing the same keys again.
  if (state.menuBar)
    if (const MenuEntry* entry = findShortcut(*state.menuBar, press);
        entry && entry->kind == MenuKind::Predefined && editingCommandOf(entry->predefined))
      if (auto own = predefinedAccelerator(entry->predefined);
          own && acceleratorMatches(*own, press))
        return false;
  return activateShortcut(state, press);
}

bool Win32Backend::takeShortcut(const MSG& message) {
  if (message.message != WM_KEYDOWN && message.message != WM_SYSKEYDOWN) return false;
  if (GetMessageExtraInfo() == static_cast<LPARAM>(kTypedByShell)) return false;
  Win32WindowState* state = mainWindowState(message.hwnd);
  return state && keyPressed(*state, pressOf(static_cast<UINT>(message.wParam)));
}

Result<void> listenForShortcuts(const std::shared_ptr<Win32WindowState>& state) {
  std::weak_ptr<Win32WindowState> weak = state;
  auto handler = makeHandler<ICoreWebView2AcceleratorKeyPressedEventHandler>(
      IID_ICoreWebView2AcceleratorKeyPressedEventHandler,
      [weak](ICoreWebView2Controller*, ICoreWebView2AcceleratorKeyPressedEventArgs* args) {
        auto state = weak.lock();
        COREWEBVIEW2_KEY_EVENT_KIND kind{};
        UINT virtualKey = 0;
        if (!state || !args || FAILED(args->get_KeyEventKind(&kind)) ||
            FAILED(args->get_VirtualKey(&virtualKey)))
          return;
        if (kind != COREWEBVIEW2_KEY_EVENT_KIND_KEY_DOWN &&
            kind != COREWEBVIEW2_KEY_EVENT_KIND_SYSTEM_KEY_DOWN)
          return;
        // Escape takes the page out of fullscreen, whatever else it does.
        if (virtualKey == VK_ESCAPE) leavePageFullScreen(*state);
        // Keys no menu item claims, the browser keys among them, stay the engine's.
        if (state->backend->keyPressed(*state, pressOf(virtualKey))) args->put_Handled(TRUE);
      });
  EventRegistrationToken token{};
  if (const HRESULT hr = state->controller->add_AcceleratorKeyPressed(handler.get(), &token);
      FAILED(hr))
    return makeError("the web view's keys could not be watched (" + describeHresult(hr) + ")");
  return {};
}

void typeEditingKeys(const std::shared_ptr<Win32WindowState>& state, EditingCommand command) {
  const auto keys = editingKeys(command);
  const auto virtualKey = keys ? virtualKeyOf(keys->key) : std::nullopt;
  if (!virtualKey) return;
  std::weak_ptr<Win32WindowState> weak = state;
  // On a later turn: the menu that asked has closed by then, and the keys go where the focus is
  // once it is back in the page.
  state->backend->postToUi([weak, keys = *keys, virtualKey = static_cast<WORD>(*virtualKey)] {
    auto state = weak.lock();
    if (!state || !state->controller) return;
    // Typed keys go to whatever window is in front: never to another program's.
    if (GetForegroundWindow() != state->window) {
      logLine("an editing command for window \"" + state->label +
              "\" was not carried out: the window is no longer in front");
      return;
    }
    state->controller->MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON_PROGRAMMATIC);
    typeKeys(keys, virtualKey);
  });
}

}  // namespace corvane
