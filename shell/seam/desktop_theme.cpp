/*
 * Turns the settings service's number into a scheme, then weighs that scheme against the toolkit's
 * theme names and its dark preference to give one yes or no.
 */
#include "shell/seam/desktop_theme.hpp"

#include <cctype>

namespace corvane {
namespace {

// Only `text` is lowered before comparing, so `ending` must already be lower case: "Arc-Dark"
// matches "-dark", but nothing would match "-Dark".
bool endsWithIgnoringCase(std::string_view text, std::string_view ending) {
  if (text.size() < ending.size()) return false;
  text.remove_prefix(text.size() - ending.size());
  for (std::size_t i = 0; i < ending.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[i])) != ending[i]) return false;
  return true;
}

}  // namespace

std::optional<ColorScheme> colorSchemeFromSetting(std::uint32_t value) {
  switch (value) {
    case 0:
      return ColorScheme::NoPreference;
    case 1:
      return ColorScheme::Dark;
    case 2:
      return ColorScheme::Light;
    default:
      return std::nullopt;
  }
}

bool isDarkThemeName(std::string_view name) {
  return endsWithIgnoringCase(name, "-dark") || endsWithIgnoringCase(name, ":dark");
}

// The theme names come first because a dark one outranks even a desktop preference for light.
bool desktopThemeIsDark(std::optional<ColorScheme> desktop, const ToolkitTheme& toolkit) {
  if (isDarkThemeName(toolkit.themeName) || isDarkThemeName(toolkit.forcedTheme)) return true;
  if (desktop == ColorScheme::Dark) return true;
  if (desktop == ColorScheme::Light) return false;
  // Reached for NoPreference and for an empty `desktop` alike.
  return toolkit.preferDark;
}

}  // namespace corvane
