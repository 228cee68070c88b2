// The browser keys and side buttons both systems give a page's user, read from each system's own
// key codes; what the find bar says of its matches; the languages spell checking follows.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gtk/gdk_keys.hpp"
#include "shell/seam/browser_keys.hpp"
#include "shell/seam/find_in_page.hpp"
#include "shell/seam/spelling_languages.hpp"
#include "windows_rules/windows_keys.hpp"

namespace corvane {
namespace {

constexpr unsigned kCtrl = kModControl;
constexpr unsigned kCtrlShift = kModControl | kModShift;

struct BrowserKeyCase {
  const char* what;
  unsigned keyval;          // as GDK reports it (the key's first level)
  VirtualKeyPress windows;  // as Windows reports the same key
  unsigned modifiers;
  std::optional<BrowserAction> expected;
};

TEST(BrowserKeys, TheSameKeysDoTheSameOnBothSystems) {
  // Modifiers have to match exactly: Alt+Left goes back, but Alt+Shift+Left does nothing.
  // Ctrl+Shift+R reloads although Ctrl+Shift+F does not find, so an added Shift is not ignored in
  // general.
  const BrowserKeyCase cases[] = {
      {"Alt+Left goes back", 0xff51, {0x25, 0, 0, 0}, kModAlt, BrowserAction::Back},
      {"Alt+Right goes forward", 0xff53, {0x27, 0, 0, 0}, kModAlt, BrowserAction::Forward},
      {"F5 reloads", 0xffc2, {0x74, 0, 0, 0}, 0, BrowserAction::Reload},
      {"Ctrl+R reloads", 'r', {'R', U'r', U'R', 0}, kCtrl, BrowserAction::Reload},
      {"Ctrl+Shift+R reloads too", 'r', {'R', U'r', U'R', 0}, kCtrlShift, BrowserAction::Reload},
      {"Ctrl+F finds", 'f', {'F', U'f', U'F', 0}, kCtrl, BrowserAction::Find},
      {"Ctrl+P prints", 'p', {'P', U'p', U'P', 0}, kCtrl, BrowserAction::Print},
      {"Left alone moves the caret", 0xff51, {0x25, 0, 0, 0}, 0, std::nullopt},
      {"Ctrl+Left moves by words", 0xff51, {0x25, 0, 0, 0}, kCtrl, std::nullopt},
      {"Alt+Shift+Left is not back", 0xff51, {0x25, 0, 0, 0}, kModAlt | kModShift, std::nullopt},
      {"Ctrl+Shift+F is not find", 'f', {'F', U'f', U'F', 0}, kCtrlShift, std::nullopt},
      {"Ctrl+Alt+P is not print", 'p', {'P', U'p', U'P', 0}, kCtrl | kModAlt, std::nullopt},
      {"Shift+F5 is not the reload key", 0xffc2, {0x74, 0, 0, 0}, kModShift, std::nullopt},
      {"the logo key with F5", 0xffc2, {0x74, 0, 0, 0}, kModSuper, std::nullopt},
      {"F typed alone goes to the page", 'f', {'F', U'f', U'F', 0}, 0, std::nullopt},
  };
  for (const BrowserKeyCase& test : cases) {
    SCOPED_TRACE(test.what);
    // Letters go in as capitals, 'r' 114 - 32 = 82 'R', even in rows without Shift, so the
    // letter's case must not decide the action. Other keyvals, such as 0xffc2, pass through
    // unchanged.
    const unsigned typed =
        test.keyval >= 'a' && test.keyval <= 'z' ? test.keyval - 32 : test.keyval;
    EXPECT_EQ(browserActionOf(keyPressOfKeyvals(typed, typed, test.modifiers)), test.expected);
    // The table is const, so the row's modifiers are set on a copy. Both systems then get the same
    // modifiers and are held to the same expected action.
    VirtualKeyPress windows = test.windows;
    windows.modifiers = test.modifiers;
    EXPECT_EQ(browserActionOf(keyPressOf(windows)), test.expected);
  }
}

TEST(BrowserKeys, EveryKeyOfTheTableIsOneBothSystemsCanName) {
  // Goes through the real table, so a new entry is checked without a change here. A name that one
  // system cannot turn into its own key code would be a shortcut that never works there.
  for (const BrowserKey& key : browserKeys()) {
    SCOPED_TRACE(std::string(key.key));
    EXPECT_NE(keyvalOfKeyName(key.key), 0u);
    EXPECT_TRUE(virtualKeyOf(key.key).has_value());
    // Also fails if two entries share a key and modifiers but differ in action, since one press
    // can give only one of them.
    EXPECT_EQ(browserActionOf(KeyPress{std::string(key.key), {}, key.modifiers}), key.action);
  }
}

TEST(BrowserKeys, SideButtonsGoBackAndForward) {
  EXPECT_EQ(browserActionOf(SideButton::First), BrowserAction::Back);
  EXPECT_EQ(browserActionOf(SideButton::Second), BrowserAction::Forward);
}

TEST(FindInPage, MatchCounts) {
  // One match takes the singular. Counts are exact up to 999; from 1000 on the text stays the
  // same, up to the largest 32-bit value.
  const std::pair<unsigned, const char*> cases[] = {
      {0, "No matches"},       {1, "1 match"},
      {2, "2 matches"},        {999, "999 matches"},
      {1000, "1000+ matches"}, {4294967295u, "1000+ matches"},  // the engine's "too many"
  };
  for (const auto& [matches, expected] : cases) EXPECT_EQ(findMatchesText(matches), expected);
}

TEST(SpellingLanguages, FromTheLocaleNames) {
  struct Case {
    const char* what;
    std::vector<std::string_view> names;
    std::vector<std::string> expected;
  };
  // The result keeps the order of the names and lists each language once, with no encoding or
  // modifier left: five names for de_AT give just de_AT and de. C and POSIX are skipped wherever
  // they stand, and a name with a slash, a space or nothing in it does not stop the ones after it,
  // so fr is still found.
  const Case cases[] = {
      {"the usual expansion of a locale",
       {"de_AT.UTF-8", "de_AT", "de.UTF-8", "de", "C"},
       {"de_AT", "de"}},
      {"a modifier and a second language",
       {"ca_ES.UTF-8@valencia", "ca_ES@valencia", "ca_ES", "ca", "en_GB", "en", "C"},
       {"ca_ES", "ca", "en_GB", "en"}},
      {"the C locale names none", {"C"}, {}},
      {"POSIX names none", {"POSIX", "C.UTF-8", "C"}, {}},
      {"nothing", {}, {}},
      {"names that are not languages are passed over", {"../../etc", "en US", "", "fr"}, {"fr"}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.what);
    EXPECT_EQ(spellingLanguages(test.names), test.expected);
  }
}

}  // namespace
}  // namespace corvane
