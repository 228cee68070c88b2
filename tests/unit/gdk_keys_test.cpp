// What the GTK program reads from the keyboard: GDK key values as the presses menu-bar shortcuts
// match, and the key values a menu item shows for its accelerator.
#include "platform/gtk/gdk_keys.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "resources/menu_shortcuts.hpp"

namespace corvane {
namespace {

struct KeyvalCase {
  const char* what;
  unsigned base;   // the key's first level
  unsigned typed;  // what the event typed
  unsigned modifiers;
  std::string expectedKey;
  std::string expectedProduced;
};

TEST(GdkKeys, KeyValuesReadAsPresses) {
  constexpr unsigned kCtrlShift = kModControl | kModShift;
  const KeyvalCase cases[] = {
      {"letter, typed in upper case", 's', 'S', kCtrlShift, "S", ""},
      {"letter, upper-cased by the toolkit", 'S', 'S', kModControl, "S", ""},
      {"digit, shifted to no name", '1', '!', kCtrlShift, "1", ""},
      {"function key", 0xffc9, 0xffc9, 0, "F12", ""},
      {"last function key", 0xffd5, 0xffd5, kModAlt, "F24", ""},
      {"function key past the last", 0xffd6, 0xffd6, 0, "", ""},
      {"arrow", 0xff52, 0xff52, kModControl, "Up", ""},
      {"page down", 0xff56, 0xff56, 0, "PageDown", ""},
      {"space", 0x20, 0x20, kModControl, "Space", ""},
      {"keypad enter", 0xff8d, 0xff8d, kModControl, "Enter", ""},
      {"Shift+Tab types the left tab", 0xff09, 0xfe20, kCtrlShift, "Tab", ""},
      // US layout: the = key types + with Shift, which has a name of its own.
      {"equal, shifted to plus", '=', '+', kCtrlShift, "Equal", "Plus"},
      {"equal without shift", '=', '=', kModControl, "Equal", ""},
      // German layout: a key types + on its own and * with Shift.
      {"plus on its own key", '+', '+', kModControl, "Plus", ""},
      {"bracket", '[', '[', kModControl, "BracketLeft", ""},
      // French layout: the digit keys type & é " ... on their own and the digits with Shift.
      {"digit on a key whose first level names nothing", '&', '1', kCtrlShift, "1", ""},
      {"punctuation that names nothing", 0xf6, 0xf6, kModControl, "", ""},
      {"keypad digit", 0xffb1, 0xffb1, kModControl, "", ""},
      {"keypad plus", 0xffab, 0xffab, kModControl, "", ""},
      {"the control key itself", 0xffe3, 0xffe3, kModControl, "", ""},
  };
  for (const KeyvalCase& c : cases) {
    const KeyPress press = keyPressOfKeyvals(c.base, c.typed, c.modifiers);
    EXPECT_EQ(press.key, c.expectedKey) << c.what;
    EXPECT_EQ(press.produced, c.expectedProduced) << c.what;
    EXPECT_EQ(press.modifiers, c.modifiers) << c.what;
  }
}

TEST(GdkKeys, ShiftedPunctuationMatchesTheAcceleratorItTypes) {
  MenuEntry zoom;
  zoom.rid = 7;
  zoom.accelerator = *parseAccelerator("CmdOrCtrl+Plus");
  const std::vector<MenuEntry> bar{zoom};
  EXPECT_EQ(matchShortcut(bar, keyPressOfKeyvals('=', '+', kModControl | kModShift)), 7u);
  EXPECT_EQ(matchShortcut(bar, keyPressOfKeyvals('=', '=', kModControl)), std::nullopt);
}

TEST(GdkKeys, AcceleratorKeysShowTheirKeyValues) {
  EXPECT_EQ(keyvalOfKeyName("C"), unsigned{'c'});
  EXPECT_EQ(keyvalOfKeyName("7"), unsigned{'7'});
  EXPECT_EQ(keyvalOfKeyName("F1"), 0xffbeu);
  EXPECT_EQ(keyvalOfKeyName("F24"), 0xffd5u);
  EXPECT_EQ(keyvalOfKeyName("Enter"), 0xff0du);  // the main Return key, not the keypad's
  EXPECT_EQ(keyvalOfKeyName("Tab"), 0xff09u);
  EXPECT_EQ(keyvalOfKeyName("Plus"), unsigned{'+'});
  EXPECT_EQ(keyvalOfKeyName("Quote"), unsigned{'\''});
  EXPECT_EQ(keyvalOfKeyName("F25"), 0u);
  EXPECT_EQ(keyvalOfKeyName("F05"), 0u);
  EXPECT_EQ(keyvalOfKeyName("c"), 0u);
  EXPECT_EQ(keyvalOfKeyName(""), 0u);
  // Every name an accelerator can hold is shown by a value that reads back as it.
  std::vector<std::string> names;
  for (char c = 'A'; c <= 'Z'; ++c) names.emplace_back(1, c);
  for (char c = '0'; c <= '9'; ++c) names.emplace_back(1, c);
  for (unsigned number = 1; number <= 24; ++number) names.push_back("F" + std::to_string(number));
  for (const char* name :
       {"Enter",     "Tab",       "Space",  "Backspace", "Delete",      "Insert",      "Escape",
        "Home",      "End",       "PageUp", "PageDown",  "Up",          "Down",        "Left",
        "Right",     "Plus",      "Minus",  "Equal",     "Comma",       "Period",      "Slash",
        "Backslash", "Semicolon", "Quote",  "Backquote", "BracketLeft", "BracketRight"})
    names.emplace_back(name);
  for (const std::string& name : names) {
    const unsigned keyval = keyvalOfKeyName(name);
    EXPECT_NE(keyval, 0u) << name;
    EXPECT_EQ(keyNameOfKeyval(keyval), name) << name;
    EXPECT_EQ(parseAccelerator(name)->key, name) << name;  // and the parser names it alike
  }
}

}  // namespace
}  // namespace corvane
