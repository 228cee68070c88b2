// The main window and the loop's message window: their classes, procedures and sizes at the
// monitor's DPI.
#include <string>

#include "os/system_export_win32.hpp"
#include "os/wide_text.hpp"
#include "platform/win32/win32_backend.hpp"
#include "windows_rules/system_theme.hpp"

namespace corvane {
namespace {

constexpr const wchar_t* kMainClass = L"CorvaneMainWindow";
constexpr const wchar_t* kTaskClass = L"CorvaneEventLoop";

template <class T>
T* fromWindow(HWND window) {
  return reinterpret_cast<T*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

void keepPointer(HWND window, LPARAM createParameters) {
  const auto* create = reinterpret_cast<const CREATESTRUCTW*>(createParameters);
  SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
}

LRESULT CALLBACK mainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) keepPointer(window, lParam);
  auto* state = fromWindow<Win32WindowState>(window);
  if (!state) return DefWindowProcW(window, message, wParam, lParam);
  switch (message) {
    case WM_SIZE:
      fitWebViewToWindow(*state);
      return 0;
    case WM_MOVE:
      if (state->controller) state->controller->NotifyParentWindowPositionChanged();
      return 0;
    case WM_SETFOCUS:
      if (state->controller)
        state->controller->MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON_PROGRAMMATIC);
      return 0;
    case WM_COMMAND:
      // From the menu bar: no control window, and not from an accelerator table.
      if (HIWORD(wParam) == 0 && lParam == 0) {
        state->backend->menuBarCommand(*state, LOWORD(wParam));
        return 0;
      }
      return DefWindowProcW(window, message, wParam, lParam);
    case WM_ERASEBKGND:
      // Until the web view has a page to show, the window shows its start background, not the
      // class's white.
      if (state->startBackground) {
        const RgbaColor& colour = *state->startBackground;
        RECT area{};
        GetClientRect(window, &area);
        const HBRUSH brush = CreateSolidBrush(RGB(colour.r, colour.g, colour.b));
        FillRect(reinterpret_cast<HDC>(wParam), &area, brush);
        DeleteObject(brush);
        return 1;
      }
      return DefWindowProcW(window, message, wParam, lParam);
    case WM_SETTINGCHANGE:
      // The apps' light or dark setting may have changed.
      if (lParam && kThemeChangeNotice == reinterpret_cast<const wchar_t*>(lParam))
        followSystemTheme(*state, window);
      return DefWindowProcW(window, message, wParam, lParam);
    case WM_TIMER:
      if (wParam == kAnswerTimerId || wParam == kAbortedLoadTimerId) {
        navigationTimerFired(*state, wParam);
        return 0;
      }
      return DefWindowProcW(window, message, wParam, lParam);
    case WM_DPICHANGED: {
      // The system suggests a frame that keeps the page area's logical size at the new DPI.
      const RECT* suggested = reinterpret_cast<const RECT*>(lParam);
      SetWindowPos(window, nullptr, suggested->left, suggested->top,
                   suggested->right - suggested->left, suggested->bottom - suggested->top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
      return 0;
    }
    case WM_DESTROY:
      SetWindowLongPtrW(window, GWLP_USERDATA, 0);
      state->backend->destroyed(*state);
      return 0;
    default:
      return DefWindowProcW(window, message, wParam, lParam);
  }
}

LRESULT CALLBACK taskWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) keepPointer(window, lParam);
  if (message == WM_APP) {
    if (auto* backend = fromWindow<Win32Backend>(window)) backend->runPostedTasks();
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

DWORD windowStyle(const MainWindowSpec& spec) {
  DWORD style = spec.decorations ? WS_OVERLAPPEDWINDOW : WS_POPUP | WS_THICKFRAME | WS_SYSMENU;
  if (!spec.resizable) style &= ~(WS_THICKFRAME | WS_MAXIMIZEBOX);
  if (!spec.maximizable) style &= ~WS_MAXIMIZEBOX;
  if (!spec.minimizable) style &= ~WS_MINIMIZEBOX;
  return style;
}

// The frame around a page area of `logical` size at `dpi`.
SIZE frameSize(LogicalSize logical, DWORD style, DWORD exStyle, UINT dpi) {
  using AdjustForDpiFn = BOOL(WINAPI*)(LPRECT, DWORD, BOOL, DWORD, UINT);
  static const auto adjustForDpi =
      systemExport<AdjustForDpiFn>(L"user32.dll", "AdjustWindowRectExForDpi");
  RECT frame{0, 0, MulDiv(static_cast<int>(logical.width), static_cast<int>(dpi), 96),
             MulDiv(static_cast<int>(logical.height), static_cast<int>(dpi), 96)};
  if (!adjustForDpi || !adjustForDpi(&frame, style, FALSE, exStyle, dpi))
    AdjustWindowRectEx(&frame, style, FALSE, exStyle);
  return {frame.right - frame.left, frame.bottom - frame.top};
}

}  // namespace

Result<void> registerWindowClasses(Win32Backend&) {
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW main{};
  main.cbSize = sizeof main;
  main.style = CS_HREDRAW | CS_VREDRAW;
  main.lpfnWndProc = mainWindowProc;
  main.hInstance = instance;
  main.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  // No class icons: each window sets its own small icon, and the system chooses any larger one.
  main.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  main.lpszClassName = kMainClass;
  WNDCLASSEXW task{};
  task.cbSize = sizeof task;
  task.lpfnWndProc = taskWindowProc;
  task.hInstance = instance;
  task.lpszClassName = kTaskClass;
  if (!RegisterClassExW(&main) || !RegisterClassExW(&task))
    return makeError("the window classes could not be registered (error " +
                     std::to_string(GetLastError()) + ")");
  return {};
}

Win32WindowState* mainWindowState(HWND window) {
  if (!window ||
      GetWindowLongPtrW(window, GWLP_WNDPROC) != reinterpret_cast<LONG_PTR>(mainWindowProc))
    return nullptr;
  return fromWindow<Win32WindowState>(window);
}

HWND createTaskWindow(Win32Backend& backend) {
  return CreateWindowExW(0, kTaskClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                         GetModuleHandleW(nullptr), &backend);
}

Result<HWND> createMainWindow(const MainWindowSpec& spec, const std::optional<RgbaImage>& icon,
                              Win32WindowState& state) {
  // Only the small icon: where the system shows a larger one it picks its own, since the class
  // carries none either.
  if (icon) {
    auto made = makeIcon(*icon);
    if (!made) return made.error();
    state.smallIcon = std::move(*made);
  }
  const DWORD style = windowStyle(spec);
  DWORD exStyle = 0;
  if (spec.alwaysOnTop) exStyle |= WS_EX_TOPMOST;
  if (spec.skipTaskbar) exStyle |= WS_EX_TOOLWINDOW;
  // Created hidden where the system places new windows; sized once its monitor, and so its DPI,
  // is known.
  HWND window = CreateWindowExW(exStyle, kMainClass, widen(spec.title).c_str(), style,
                                CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr,
                                nullptr, GetModuleHandleW(nullptr), &state);
  if (!window)
    return makeError("the window could not be created (error " + std::to_string(GetLastError()) +
                     ")");
  // The title bar matches the system's setting before the window is first shown.
  followSystemTheme(state, window);
  if (state.smallIcon)
    SendMessageW(window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(state.smallIcon.get()));
  const SIZE frame = frameSize(spec.innerSize, style, exStyle, dpiOfWindow(window));
  SetWindowPos(window, nullptr, 0, 0, frame.cx, frame.cy,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  if (spec.visible) {
    ShowWindow(window, spec.maximized       ? SW_SHOWMAXIMIZED
                       : spec.focusOnCreate ? SW_SHOWNORMAL
                                            : SW_SHOWNOACTIVATE);
    UpdateWindow(window);
  }
  return window;
}

void fitWebViewToWindow(Win32WindowState& state) {
  if (!state.controller || !state.window) return;
  RECT bounds{};
  GetClientRect(state.window, &bounds);
  state.controller->put_Bounds(bounds);
}

}  // namespace corvane
