// The apps' light or dark setting, read where Windows publishes it, and the window's title bar
// asked to match it through the window manager. The call is looked up when first needed: systems
// without it, or that refuse the attribute, keep a light title bar and run on.
#include <cstdint>
#include <optional>

#include "os/system_export_win32.hpp"
#include "platform/win32/win32_backend.hpp"
#include "windows_rules/system_theme.hpp"

namespace corvane {
namespace {

std::optional<std::uint32_t> appsUseLightTheme() {
  DWORD value = 0;
  DWORD size = sizeof value;
  if (RegGetValueW(HKEY_CURRENT_USER, kPersonalizeKey.data(), kAppsUseLightTheme.data(),
                   RRF_RT_REG_DWORD, nullptr, &value, &size) != ERROR_SUCCESS)
    return std::nullopt;
  return value;
}

// The system's own build number; the version calls of the Windows API answer what the program's
// manifest claims to know, not what runs.
std::uint32_t windowsBuild() {
  struct VersionInfo {
    ULONG size, major, minor, build, platform;
    WCHAR servicePack[128];
  };
  using RtlGetVersionFn = LONG(WINAPI*)(VersionInfo*);
  static const std::uint32_t build = [] {
    const auto getVersion = systemExport<RtlGetVersionFn>(L"ntdll.dll", "RtlGetVersion");
    VersionInfo info{};
    info.size = sizeof info;
    return getVersion && getVersion(&info) == 0 ? std::uint32_t{info.build} : 0u;
  }();
  return build;
}

void askForTitleBar(HWND window, bool dark) {
  using SetAttributeFn = HRESULT(WINAPI*)(HWND, DWORD, LPCVOID, DWORD);
  static const auto setAttribute =
      systemExport<SetAttributeFn>(L"dwmapi.dll", "DwmSetWindowAttribute");
  if (!setAttribute) return;
  const BOOL value = dark ? TRUE : FALSE;
  // A refusal leaves the title bar light, which is all it means.
  setAttribute(window, darkTitleBarAttribute(windowsBuild()), &value, sizeof value);
}

}  // namespace

void followSystemTheme(Win32WindowState& state, HWND window) {
  const bool dark = appsUseDarkTheme(appsUseLightTheme());
  const bool changed = state.themeRead && dark != state.dark;
  state.dark = dark;
  state.themeRead = true;
  askForTitleBar(window, dark);
  if (!changed) return;
  // A shown window's frame is drawn again only when told to.
  if (IsWindowVisible(window))
    SetWindowPos(window, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  if (state.callbacks.onThemeChanged) state.callbacks.onThemeChanged(dark);
}

}  // namespace corvane
