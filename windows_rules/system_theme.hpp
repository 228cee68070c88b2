#pragma once
// The apps' light or dark setting as Windows publishes it, and how a window's title bar is asked
// to follow it.

#include <cstdint>
#include <optional>
#include <string_view>

namespace corvane {

// Where the per-user setting lives (below HKEY_CURRENT_USER) and its value's name.
inline constexpr std::wstring_view kPersonalizeKey =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";
inline constexpr std::wstring_view kAppsUseLightTheme = L"AppsUseLightTheme";
// The setting named in the WM_SETTINGCHANGE the system sends when the colours change.
inline constexpr std::wstring_view kThemeChangeNotice = L"ImmersiveColorSet";

// "AppsUseLightTheme" 0 asks for dark; 1, any other value, or none at all (older systems) light.
bool appsUseDarkTheme(std::optional<std::uint32_t> appsUseLightTheme);

// The window attribute that asks the window manager for a dark title bar: 20 from Windows 10
// version 2004 (build 19041) on, 19 on the builds before it.
std::uint32_t darkTitleBarAttribute(std::uint32_t build);

}  // namespace corvane
