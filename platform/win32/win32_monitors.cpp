// What the window system reports about the monitors and a main window, in physical pixels.
#include <algorithm>
#include <string>

#include "os/system_export_win32.hpp"
#include "os/wide_text.hpp"
#include "platform/win32/win32_backend.hpp"

namespace corvane {
namespace {

// Scale of a monitor as its DPI over 96, so 144 gives 1.5. The shcore.dll call is looked up once,
// on first use, and its absence or failure gives 1.0.
double scaleOfMonitor(HMONITOR monitor) {
  using GetDpiForMonitorFn = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
  static const auto getDpiForMonitor =
      systemExport<GetDpiForMonitorFn>(L"shcore.dll", "GetDpiForMonitor");
  UINT x = USER_DEFAULT_SCREEN_DPI, y = USER_DEFAULT_SCREEN_DPI;
  // A failed call may have written to x, so it is set to 96 again.
  if (!getDpiForMonitor || FAILED(getDpiForMonitor(monitor, 0 /* effective */, &x, &y)))
    x = USER_DEFAULT_SCREEN_DPI;
  return static_cast<double>(x) / USER_DEFAULT_SCREEN_DPI;
}

MonitorInfo describeMonitor(HMONITOR monitor) {
  MONITORINFOEXW info{};
  // The size tells GetMonitorInfoW that this is the extended structure, with room for szDevice; it
  // must be set before the call.
  info.cbSize = sizeof info;
  MonitorInfo described;
  if (!GetMonitorInfoW(monitor, &info)) return described;
  described.name = narrow(info.szDevice);
  // Virtual screen coordinates: a monitor left of the primary has a negative left edge, and -1920
  // to 0 still gives a width of 1920.
  described.position = {info.rcMonitor.left, info.rcMonitor.top};
  described.size = {info.rcMonitor.right - info.rcMonitor.left,
                    info.rcMonitor.bottom - info.rcMonitor.top};
  described.workAreaPosition = {info.rcWork.left, info.rcWork.top};
  described.workAreaSize = {info.rcWork.right - info.rcWork.left,
                            info.rcWork.bottom - info.rcWork.top};
  described.scaleFactor = scaleOfMonitor(monitor);
  return described;
}

// Runs once per monitor, while doMonitors waits in EnumDisplayMonitors, so the pointer to its
// local vector holds. Returning TRUE keeps the enumeration going.
BOOL CALLBACK collectMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM data) {
  reinterpret_cast<std::vector<MonitorInfo>*>(data)->push_back(describeMonitor(monitor));
  return TRUE;
}

WindowSnapshot describeWindow(HWND window) {
  WindowSnapshot snapshot;
  const int length = GetWindowTextLengthW(window);
  // One more character for the terminating null, which GetWindowTextW counts in its limit but not
  // in its result. For "Home" the buffer is 5, the result 4, and the resize drops the null.
  std::wstring title(static_cast<std::size_t>(std::max(length, 0)) + 1, L'\0');
  title.resize(static_cast<std::size_t>(GetWindowTextW(window, title.data(), length + 1)));
  snapshot.title = narrow(title);
  RECT client{}, frame{};
  GetClientRect(window, &client);
  GetWindowRect(window, &frame);
  // A client rectangle always starts at 0,0, so the inner position comes from mapping that corner
  // to the screen.
  POINT origin{0, 0};
  ClientToScreen(window, &origin);
  snapshot.innerSize = {client.right - client.left, client.bottom - client.top};
  snapshot.innerPosition = {origin.x, origin.y};
  snapshot.outerSize = {frame.right - frame.left, frame.bottom - frame.top};
  snapshot.outerPosition = {frame.left, frame.top};
  snapshot.scaleFactor = static_cast<double>(dpiOfWindow(window)) / USER_DEFAULT_SCREEN_DPI;
  const LONG_PTR style = GetWindowLongPtrW(window, GWL_STYLE);
  const LONG_PTR exStyle = GetWindowLongPtrW(window, GWL_EXSTYLE);
  snapshot.focused = GetForegroundWindow() == window;
  snapshot.maximized = IsZoomed(window);
  snapshot.minimized = IsIconic(window);
  snapshot.resizable = style & WS_THICKFRAME;
  snapshot.decorated = style & WS_CAPTION;
  snapshot.visible = IsWindowVisible(window);
  snapshot.maximizable = style & WS_MAXIMIZEBOX;
  snapshot.minimizable = style & WS_MINIMIZEBOX;
  snapshot.closable = style & WS_SYSMENU;
  snapshot.enabled = IsWindowEnabled(window);
  snapshot.alwaysOnTop = exStyle & WS_EX_TOPMOST;
  // The nearest monitor stands in when the window lies outside them all.
  snapshot.currentMonitor = describeMonitor(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST));
  return snapshot;
}

}  // namespace

std::optional<WindowSnapshot> Win32Backend::doWindowSnapshot(
    const std::shared_ptr<BackendWindow>& window) const {
  const auto state = win32Window(window);
  if (!state->window) return std::nullopt;
  WindowSnapshot snapshot = describeWindow(state->window);
  snapshot.dark = state->dark;
  return snapshot;
}

std::vector<MonitorInfo> Win32Backend::doMonitors() const {
  std::vector<MonitorInfo> monitors;
  EnumDisplayMonitors(nullptr, nullptr, collectMonitor, reinterpret_cast<LPARAM>(&monitors));
  return monitors;
}

std::optional<MonitorInfo> Win32Backend::doPrimaryMonitor() const {
  // The primary monitor's top left corner is the origin of the virtual screen, so this point finds
  // it.
  HMONITOR primary = MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
  if (!primary) return std::nullopt;
  return describeMonitor(primary);
}

}  // namespace corvane
