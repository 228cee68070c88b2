#pragma once
// The desktop's light or dark setting on free desktops: what the desktop's settings service says
// ("org.freedesktop.appearance" "color-scheme"), and what the toolkit's own settings say when it
// says nothing. The backend reads both and applies the answer; the choice is made here.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace corvane {

// Where the setting is published, and the desktop's settings service that publishes it.
inline constexpr std::string_view kSettingsPortalService = "org.freedesktop.portal.Desktop";
inline constexpr std::string_view kSettingsPortalPath = "/org/freedesktop/portal/desktop";
inline constexpr std::string_view kSettingsPortalInterface = "org.freedesktop.portal.Settings";
inline constexpr std::string_view kAppearanceNamespace = "org.freedesktop.appearance";
inline constexpr std::string_view kColorSchemeKey = "color-scheme";

enum class ColorScheme { NoPreference, Dark, Light };

// The service's "color-scheme" value: 0 no preference, 1 dark, 2 light. Any other value is one
// this program does not know: nothing.
std::optional<ColorScheme> colorSchemeFromSetting(std::uint32_t value);

// What the toolkit itself would draw with.
struct ToolkitTheme {
  bool preferDark = false;  // the "prefer dark theme" setting
  std::string themeName;    // the theme's name as set ("Adwaita-dark")
  std::string forcedTheme;  // the theme named in the environment for this program ("Adwaita:dark")
};

// A theme whose name says it is the dark one ("Adwaita-dark", "Arc-Dark", "Adwaita:dark").
bool isDarkThemeName(std::string_view name);

// Whether the window is dark. The desktop's dark or light preference decides, but a dark theme
// stays dark: its windows and the engine's pages cannot be drawn light, and the program's other
// windows built on the toolkit look the same. With no preference (or none known), the toolkit's
// own settings decide.
bool desktopThemeIsDark(std::optional<ColorScheme> desktop, const ToolkitTheme& toolkit);

}  // namespace corvane
