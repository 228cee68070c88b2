// What the page's own title bar and edit menu ask of the window and the engine: maximise,
// minimise, close, the editing commands, the inspector, and where the pointer is.
#include "platform/win32/win32_backend.hpp"

namespace corvane {

namespace {

// A window with its web view; a listed window whose view is not there is being made, or made
// again after the engine's browser process ended.
Result<void> requireWebView(const Win32WindowState& state) {
  if (!state.window) return windowNotFound(state.label);
  if (!state.controller || !state.webView)
    return makeError("the web view of window \"" + state.label + "\" is being made; try again");
  return {};
}

}  // namespace

std::optional<PhysicalPosition> Win32Backend::doCursorPosition() const {
  // The process is per-monitor DPI aware, so these are physical pixels.
  POINT point{};
  if (!GetCursorPos(&point)) return std::nullopt;
  return PhysicalPosition{point.x, point.y};
}

Result<void> Win32Backend::doWindowAction(const std::shared_ptr<BackendWindow>& window,
                                          WindowAction action) {
  const auto state = win32Window(window);
  if (!state->window) return windowNotFound(window->label);
  switch (action) {
    case WindowAction::ToggleMaximize:
      ShowWindow(state->window, IsZoomed(state->window) ? SW_RESTORE : SW_MAXIMIZE);
      break;
    case WindowAction::Minimize:
      ShowWindow(state->window, SW_MINIMIZE);
      break;
    case WindowAction::Close:
      // As the close button does: the window's own close path runs, on a later turn of the
      // loop, after the caller has returned.
      PostMessageW(state->window, WM_CLOSE, 0, 0);
      break;
  }
  return {};
}

// As the user's own keys would: the engine refuses a scripted paste always, and a scripted copy
// or cut without a user gesture.
Result<void> Win32Backend::doEditingCommand(const std::shared_ptr<BackendWindow>& window,
                                            EditingCommand command) {
  const auto state = win32Window(window);
  if (auto ready = requireWebView(*state); !ready) return ready;
  typeEditingKeys(state, command);
  return {};
}

Result<void> Win32Backend::doToggleDevtools(const std::shared_ptr<BackendWindow>& window) {
  const auto state = win32Window(window);
  if (auto ready = requireWebView(*state); !ready) return ready;
  // The inspector stays unreachable until the page's own call asks for it; the engine opens
  // nothing while its settings forbid it.
  ComPtr<ICoreWebView2Settings> settings;
  if (FAILED(state->webView->get_Settings(settings.put())) || !settings)
    return makeError("the inspector could not be opened: the web view's settings are unavailable");
  if (const HRESULT hr = settings->put_AreDevToolsEnabled(TRUE); FAILED(hr))
    return makeError("the inspector could not be enabled (" + describeHresult(hr) + ")");
  // The interface can open the inspector's window (or bring it forward when open) but has no
  // call that closes it: a second toggle leaves it open.
  const HRESULT hr = state->webView->OpenDevToolsWindow();
  if (FAILED(hr))
    return makeError("the inspector could not be opened (" + describeHresult(hr) + ")");
  return {};
}

}  // namespace corvane
