// What the Windows program reads from the keyboard and the system's colour setting: virtual keys
// as the presses menu-bar shortcuts match, the keys typed for an accelerator, and the light or
// dark reading.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "windows_rules/system_theme.hpp"
#include "windows_rules/windows_keys.hpp"

namespace corvane {
namespace {

struct KeyCase {
  const char* what;
  VirtualKeyPress key;
  std::string expectedKey;
  std::string expectedProduced;
};

TEST(WindowsKeys, VirtualKeysReadAsPresses) {
  constexpr unsigned kCtrlShift = kModControl | kModShift;
  const KeyCase cases[] = {
      {"letter by its code", {'S', U's', U'S', kCtrlShift}, "S", ""},
      {"digit, shifted to no name", {'1', U'1', U'!', kCtrlShift}, "1", ""},
      {"function key", {0x7B, 0, 0, 0}, "F12", ""},
      {"last function key", {0x87, 0, 0, kModAlt}, "F24", ""},
      {"arrow", {0x26, 0, 0, kModControl}, "Up", ""},
      {"page down", {0x22, 0, 0, 0}, "PageDown", ""},
      // US layout: the = key types + with Shift, which has a name of its own.
      {"equal, shifted to plus", {0xBB, U'=', U'+', kCtrlShift}, "Equal", "Plus"},
      {"equal without shift", {0xBB, U'=', U'+', kModControl}, "Equal", ""},
      // German layout: the key with code 0xBB types + on its own and * with Shift.
      {"plus on its own key", {0xBB, U'+', U'*', kModControl}, "Plus", ""},
      {"slash on a US layout", {0xBF, U'/', U'?', kModControl}, "Slash", ""},
      {"punctuation that names nothing", {0xC0, U'\u00F6', U'\u00D6', kModControl}, "", ""},
      {"keypad digit", {0x61, U'1', 0, kModControl}, "", ""},
      {"the control key itself", {0x11, 0, 0, kModControl}, "", ""},
  };
  for (const KeyCase& c : cases) {
    const KeyPress press = keyPressOf(c.key);
    EXPECT_EQ(press.key, c.expectedKey) << c.what;
    EXPECT_EQ(press.produced, c.expectedProduced) << c.what;
    EXPECT_EQ(press.modifiers, c.key.modifiers) << c.what;
  }
}

TEST(WindowsKeys, ShiftedPunctuationMatchesTheAcceleratorItTypes) {
  const std::vector<MenuEntry> bar = [] {
    MenuEntry zoom;
    zoom.rid = 7;
    zoom.accelerator = *parseAccelerator("CmdOrCtrl+Plus");
    return std::vector<MenuEntry>{zoom};
  }();
  EXPECT_EQ(matchShortcut(bar, keyPressOf({0xBB, U'=', U'+', kModControl | kModShift})), 7u);
  EXPECT_EQ(matchShortcut(bar, keyPressOf({0xBB, U'=', U'+', kModControl})), std::nullopt);
}

TEST(WindowsKeys, AcceleratorKeysHaveCodesWhereTheLayoutDoesNotMatter) {
  EXPECT_EQ(virtualKeyOf("C"), 'C');
  EXPECT_EQ(virtualKeyOf("7"), '7');
  EXPECT_EQ(virtualKeyOf("F1"), 0x70u);
  EXPECT_EQ(virtualKeyOf("F24"), 0x87u);
  EXPECT_EQ(virtualKeyOf("Delete"), 0x2Eu);
  EXPECT_EQ(virtualKeyOf("Plus"), std::nullopt);
  EXPECT_EQ(virtualKeyOf("F25"), std::nullopt);
  EXPECT_EQ(virtualKeyOf("c"), std::nullopt);
  // Every code named back to the press it came from.
  for (const char* name : {"Z", "0", "F9", "Enter", "Escape", "Home", "Space"})
    EXPECT_EQ(keyPressOf({*virtualKeyOf(name), 0, 0, 0}).key, name);
}

TEST(SystemTheme, OnlyZeroAsksForDark) {
  EXPECT_TRUE(appsUseDarkTheme(0u));
  EXPECT_FALSE(appsUseDarkTheme(1u));
  EXPECT_FALSE(appsUseDarkTheme(2u));
  EXPECT_FALSE(appsUseDarkTheme(std::nullopt));
}

TEST(SystemTheme, TitleBarAttributeFollowsTheBuild) {
  EXPECT_EQ(darkTitleBarAttribute(17763), 19u);  // 1809
  EXPECT_EQ(darkTitleBarAttribute(19040), 19u);
  EXPECT_EQ(darkTitleBarAttribute(19041), 20u);  // 2004
  EXPECT_EQ(darkTitleBarAttribute(22631), 20u);
}

}  // namespace
}  // namespace corvane
