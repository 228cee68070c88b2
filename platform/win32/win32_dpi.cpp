// The process's DPI awareness is decided here, since the manifest declares none. Each function
// is looked up at run time: older systems lack the newer ones.
#include "os/system_export_win32.hpp"
#include "platform/win32/win32_backend.hpp"
#include "windows_rules/dpi_awareness.hpp"

namespace corvane {
namespace {

using SetContextFn = BOOL(WINAPI*)(HANDLE);
using SetAwarenessFn = HRESULT(WINAPI*)(int);
using SetAwareFn = BOOL(WINAPI*)();
using GetDpiForWindowFn = UINT(WINAPI*)(HWND);

}  // namespace

void makeProcessPerMonitorDpiAware() {
  static bool done = false;
  if (done) return;
  // Set before the calls are made, so the process gets one attempt whatever its outcome.
  done = true;
  DpiAwarenessCalls calls;
  // A function this system lacks leaves its member of `calls` unset; makeProcessDpiAware receives
  // just those that were found.
  if (auto setContext = systemExport<SetContextFn>(L"user32.dll", "SetProcessDpiAwarenessContext"))
    calls.setProcessDpiAwarenessContext = [setContext](std::intptr_t context) {
      return setContext(reinterpret_cast<HANDLE>(context)) != FALSE;
    };
  if (auto setAwareness = systemExport<SetAwarenessFn>(L"shcore.dll", "SetProcessDpiAwareness"))
    calls.setProcessDpiAwareness = [setAwareness](int value) { setAwareness(value); };
  if (auto setAware = systemExport<SetAwareFn>(L"user32.dll", "SetProcessDPIAware"))
    calls.setProcessDpiAware = [setAware] { setAware(); };
  makeProcessDpiAware(calls);
}

UINT dpiOfWindow(HWND window) {
  // Looked up on the first call and kept, null included.
  static const auto getDpiForWindow =
      systemExport<GetDpiForWindowFn>(L"user32.dll", "GetDpiForWindow");
  if (getDpiForWindow) {
    // Zero means the window handle was not valid; the screen's value below is used instead.
    if (UINT dpi = getDpiForWindow(window)) return dpi;
  }
  HDC screen = GetDC(nullptr);
  // The screen's horizontal DPI, for example 144 at 150 % scaling; USER_DEFAULT_SCREEN_DPI, which
  // is 96, stands in when there is no screen context or the value is not positive.
  const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSX) : USER_DEFAULT_SCREEN_DPI;
  if (screen) ReleaseDC(nullptr, screen);
  return dpi > 0 ? static_cast<UINT>(dpi) : USER_DEFAULT_SCREEN_DPI;
}

}  // namespace corvane
