/*
 * Two stateless rules that turn a registry number and a build number into theming choices.
 */
#include "windows_rules/system_theme.hpp"

namespace corvane {

bool appsUseDarkTheme(std::optional<std::uint32_t> appsUseLightTheme) {
  return appsUseLightTheme && *appsUseLightTheme == 0;
}

std::uint32_t darkTitleBarAttribute(std::uint32_t build) { return build >= 19041 ? 20 : 19; }

}  // namespace corvane
