/*
 * Pins how the desktop's dark or light choice is settled and how the session bus address is found.
 * A numeric setting becomes an optional ColorScheme, which desktopThemeIsDark weighs against the
 * toolkit's own flag and theme names. The bus address comes from a published address, a runtime
 * folder and a callable that says whether a socket exists, so a fixed set of paths can stand in
 * for the file system.
 */
#include "shell/seam/desktop_theme.hpp"

#include <gtest/gtest.h>

#include <set>

#include "shell/seam/session_bus.hpp"

namespace corvane {
namespace {

TEST(DesktopTheme, SettingValues) {
  EXPECT_EQ(colorSchemeFromSetting(0), ColorScheme::NoPreference);
  EXPECT_EQ(colorSchemeFromSetting(1), ColorScheme::Dark);
  EXPECT_EQ(colorSchemeFromSetting(2), ColorScheme::Light);
  // An unknown number gives nothing, not NoPreference. 0x80000001 would turn into 1, and so Dark,
  // if the value were cut to its low bits.
  for (const std::uint32_t unknown : {3u, 255u, 0x80000001u, 0xFFFFFFFFu})
    EXPECT_EQ(colorSchemeFromSetting(unknown), std::nullopt) << unknown;
}

TEST(DesktopTheme, DarkThemeNames) {
  // The name must end in "dark", in any letter case, right after "-" or ":". "dark" alone has no
  // such mark before it, "Adwaita-darker" runs on, and in "Adwaita:dark:light" it is not the end.
  for (const char* dark : {"Adwaita-dark", "Arc-Dark", "Adwaita:dark", "Yaru-DARK", "x:Dark"})
    EXPECT_TRUE(isDarkThemeName(dark)) << dark;
  for (const char* light :
       {"", "Adwaita", "dark", "-dar", "Darkness", "Adwaita-darker", "Adwaita-dark-blue",
        "Adwaita:dark:light", "Adwaita dark", "Adwaita_dark"})
    EXPECT_FALSE(isDarkThemeName(light)) << light;
}

TEST(DesktopTheme, DesktopSettingThenToolkit) {
  const auto none = std::nullopt;
  const auto noPreference = ColorScheme::NoPreference;
  const auto dark = ColorScheme::Dark;
  const auto light = ColorScheme::Light;
  // The order of the checks shows where the sources conflict: Light with the theme "Adwaita-dark"
  // is dark, because the theme's name comes first, while Light with preferDark set and plain
  // "Adwaita" is light, because the desktop comes before the toolkit's flag.
  const struct {
    std::optional<ColorScheme> desktop;
    ToolkitTheme toolkit;
    bool dark;
  } cases[] = {
      // The desktop's preference, over the toolkit's setting either way.
      {dark, {false, "Adwaita", ""}, true},
      {dark, {true, "Adwaita", ""}, true},
      {light, {true, "Adwaita", ""}, false},
      {light, {false, "Adwaita", ""}, false},
      // No preference, or none known: the toolkit's setting.
      {noPreference, {true, "Adwaita", ""}, true},
      {noPreference, {false, "Adwaita", ""}, false},
      {none, {true, "Adwaita", ""}, true},
      {none, {false, "", ""}, false},
      // A dark theme, by its name or forced by the environment, is dark whatever is asked.
      {none, {false, "Adwaita-dark", ""}, true},
      {none, {false, "Adwaita", "Adwaita:dark"}, true},
      {none, {false, "Adwaita", "Adwaita-dark"}, true},
      {light, {false, "Adwaita-dark", ""}, true},
      {light, {false, "Adwaita", "Adwaita:dark"}, true},
      {noPreference, {false, "Adwaita", "Adwaita:dark"}, true},
      // A forced light theme leaves the choice to the settings.
      {dark, {false, "Adwaita-dark", "Adwaita"}, true},
      {none, {true, "Adwaita", "Adwaita"}, true},
      {light, {false, "Adwaita", "HighContrast"}, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(desktopThemeIsDark(c.desktop, c.toolkit), c.dark)
        << "desktop " << (c.desktop ? static_cast<int>(*c.desktop) : -1) << ", prefer dark "
        << c.toolkit.preferDark << ", theme '" << c.toolkit.themeName << "', forced '"
        << c.toolkit.forcedTheme << "'";
}

TEST(SessionBus, PublishedAddressOrTheRuntimeFoldersSocket) {
  const std::set<std::string> sockets = {"/run/user/1000/bus", "/tmp/a b;c=d,é/bus"};
  // Looks up the path as the file system spells it. Only the returned address is escaped, so
  // escaping before this lookup would miss the socket in "/tmp/a b;c=d,é".
  auto exists = [&sockets](const std::string& path) { return sockets.count(path) > 0; };
  // A null pointer is an unset variable, and an empty published address counts as unset too.
  // "/tmp/own" is not among the sockets, so a published address is taken without a lookup. Entries
  // of a list are parted by ";" and autolaunch ones are dropped; if none is left the result is
  // nothing, even though the runtime folder has a socket.
  const struct {
    const char* published;
    const char* runtimeFolder;
    std::optional<std::string> address;
  } cases[] = {
      {"unix:path=/tmp/own", "/run/user/1000", "unix:path=/tmp/own"},
      {"unix:path=/tmp/own", nullptr, "unix:path=/tmp/own"},
      {nullptr, "/run/user/1000", "unix:path=/run/user/1000/bus"},
      {"", "/run/user/1000", "unix:path=/run/user/1000/bus"},
      // Bytes an address cannot hold as they are.
      {nullptr, "/tmp/a b;c=d,é", "unix:path=/tmp/a%20b%3Bc%3Dd%2C%C3%A9/bus"},
      // No socket there, no folder, a folder that is not absolute: no bus.
      {nullptr, "/run/user/1001", std::nullopt},
      {nullptr, nullptr, std::nullopt},
      {nullptr, "", std::nullopt},
      {nullptr, "run/user/1000", std::nullopt},
      // Nothing that would start a bus.
      {"autolaunch:", "/run/user/1000", std::nullopt},
      {"autolaunch:scope=x;", "/run/user/1000", std::nullopt},
      {"unix:path=/tmp/own;autolaunch:", nullptr, "unix:path=/tmp/own"},
      {"autolaunch:;unix:path=/tmp/own", nullptr, "unix:path=/tmp/own"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(sessionBusAddress(c.published, c.runtimeFolder, exists), c.address)
        << (c.published ? c.published : "(unset)") << " / "
        << (c.runtimeFolder ? c.runtimeFolder : "(unset)");
}

}  // namespace
}  // namespace corvane
