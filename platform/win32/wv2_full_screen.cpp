// A page's element in fullscreen (a video, a presentation): the engine only fills the view, so the
// window takes its monitor's whole area without a frame or menu bar, and gets back its placement
// (size, position, maximized or not), styles and menu bar when the page leaves fullscreen. The
// rule is windows_rules/full_screen.hpp. Escape leaves fullscreen as browsers do.
#include <cstdint>
#include <utility>

#include "platform/win32/win32_backend.hpp"
#include "platform/win32/wv2_runtime/com_handler.hpp"
#include "windows_rules/full_screen.hpp"

namespace corvane {
namespace {

void enter(Win32WindowState& state) {
  HWND window = state.window;
  state.windowedPlacement = WINDOWPLACEMENT{};
  state.windowedPlacement.length = sizeof(WINDOWPLACEMENT);
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  if (!GetWindowPlacement(window, &state.windowedPlacement) ||
      !GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor))
    return;
  state.windowedStyle = GetWindowLongPtrW(window, GWL_STYLE);
  state.windowedExtendedStyle = GetWindowLongPtrW(window, GWL_EXSTYLE);
  const WindowStyles full =
      fullScreenStyles({static_cast<std::uint32_t>(state.windowedStyle),
                        static_cast<std::uint32_t>(state.windowedExtendedStyle)});
  state.windowedMenu = GetMenu(window);
  state.fillsScreen = true;
  if (state.windowedMenu) SetMenu(window, nullptr);
  SetWindowLongPtrW(window, GWL_STYLE, static_cast<LONG_PTR>(full.style));
  SetWindowLongPtrW(window, GWL_EXSTYLE, static_cast<LONG_PTR>(full.extendedStyle));
  const RECT& area = monitor.rcMonitor;
  SetWindowPos(window, HWND_TOP, area.left, area.top, area.right - area.left,
               area.bottom - area.top, SWP_NOOWNERZORDER | SWP_FRAMECHANGED);
  fitWebViewToWindow(state);
}

void leave(Win32WindowState& state) {
  HWND window = state.window;
  state.fillsScreen = false;
  const WindowStyles framed =
      restoredStyles({static_cast<std::uint32_t>(state.windowedStyle),
                      static_cast<std::uint32_t>(state.windowedExtendedStyle)});
  SetWindowLongPtrW(window, GWL_STYLE, static_cast<LONG_PTR>(framed.style));
  SetWindowLongPtrW(window, GWL_EXSTYLE, static_cast<LONG_PTR>(framed.extendedStyle));
  if (state.windowedMenu) SetMenu(window, std::exchange(state.windowedMenu, nullptr));
  // The frame first, so that the placement's sizes are those of a framed window again; then the
  // placement, which maximizes the window again if it was.
  SetWindowPos(window, nullptr, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOOWNERZORDER | SWP_FRAMECHANGED);
  SetWindowPlacement(window, &state.windowedPlacement);
  fitWebViewToWindow(state);
}

}  // namespace

Result<void> followFullScreenElement(const std::shared_ptr<Win32WindowState>& state) {
  // A view made again after the engine's browser process ended holds no fullscreen element.
  if (state->fillsScreen) leave(*state);
  std::weak_ptr<Win32WindowState> weak = state;
  auto handler = makeHandler<ICoreWebView2ContainsFullScreenElementChangedEventHandler>(
      IID_ICoreWebView2ContainsFullScreenElementChangedEventHandler,
      [weak](ICoreWebView2* sender, IUnknown*) {
        const auto state = weak.lock();
        BOOL holds = FALSE;
        if (!state || !state->window || !sender ||
            FAILED(sender->get_ContainsFullScreenElement(&holds)))
          return;
        switch (fullScreenStep(state->fillsScreen, holds != FALSE)) {
          case FullScreenStep::Enter:
            return enter(*state);
          case FullScreenStep::Leave:
            return leave(*state);
          case FullScreenStep::Stay:
            return;
        }
      });
  EventRegistrationToken token{};
  if (const HRESULT hr =
          state->webView->add_ContainsFullScreenElementChanged(handler.get(), &token);
      FAILED(hr))
    return makeError("the page's fullscreen element could not be followed (" + describeHresult(hr) +
                     ")");
  return {};
}

void leavePageFullScreen(Win32WindowState& state) {
  if (!state.fillsScreen || !state.webView) return;
  // The engine reports the change (and the window is given back) once the document has left.
  state.webView->ExecuteScript(
      L"document.fullscreenElement && document.exitFullscreen().catch(() => {});", nullptr);
}

}  // namespace corvane
