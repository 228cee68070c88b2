/*
 * Checks three pieces of menu logic through tables of cases: whether one parsed accelerator
 * accepts one key press, which entry of a whole menu bar a press selects, and how an icon is
 * shrunk into a square box. Accelerator texts go through the real parser first, so a parser fault
 * also shows up in the matching and menu bar tests. The menu bar is built afresh for each lookup
 * and holds one trap per rule, such as duplicates, disabled entries and separators. The icon tests
 * check the fitted size on its own, then the averaged pixels.
 */
#include "resources/menu_shortcuts.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace corvane {
namespace {

constexpr unsigned kCtrl = kModControl;
constexpr unsigned kCtrlShift = kModControl | kModShift;

// A text that does not parse is recorded as a failure naming it, and an empty Accelerator is
// returned so that the test carries on instead of dereferencing a failed result.
Accelerator accel(const char* text) {
  auto parsed = parseAccelerator(text);
  EXPECT_TRUE(parsed.ok()) << text;
  return parsed.ok() ? *parsed : Accelerator{};
}

// --- One accelerator against one press ---------------------------------------------------------

struct AcceleratorCase {
  const char* accelerator;
  KeyPress press;
  bool matches;
};

// GoogleTest finds this by argument-dependent lookup and prints a failing case with it, so it has
// to stay in the namespace of AcceleratorCase.
std::ostream& operator<<(std::ostream& out, const AcceleratorCase& c) {
  return out << c.accelerator << " vs key=" << c.press.key << " produced=" << c.press.produced
             << " modifiers=" << c.press.modifiers;
}

class AcceleratorMatchTest : public testing::TestWithParam<AcceleratorCase> {};

TEST_P(AcceleratorMatchTest, MatchesPress) {
  const AcceleratorCase& c = GetParam();
  EXPECT_EQ(acceleratorMatches(accel(c.accelerator), c.press), c.matches);
}

// Modifiers have to be equal, not merely included: Ctrl+S refuses Ctrl+Shift+S, and a bare S
// refuses Ctrl+S. CmdOrCtrl stands for Control here, and the same press with Super is refused.
INSTANTIATE_TEST_SUITE_P(
    Modifiers, AcceleratorMatchTest,
    testing::Values(AcceleratorCase{"Ctrl+S", {"S", "", kCtrl}, true},
                    AcceleratorCase{"Ctrl+S", {"S", "", kCtrlShift}, false},
                    AcceleratorCase{"Ctrl+S", {"S", "", 0}, false},
                    AcceleratorCase{"Ctrl+S", {"D", "", kCtrl}, false},
                    AcceleratorCase{"Ctrl+Shift+S", {"S", "", kCtrlShift}, true},
                    AcceleratorCase{"Ctrl+Shift+S", {"S", "", kCtrl}, false},
                    AcceleratorCase{"S", {"S", "", 0}, true},
                    AcceleratorCase{"S", {"S", "", kCtrl}, false},
                    AcceleratorCase{"Alt+F4", {"F4", "", kModAlt}, true},
                    AcceleratorCase{"CmdOrCtrl+O", {"O", "", kCtrl}, true},
                    AcceleratorCase{"CmdOrCtrl+O", {"O", "", kModSuper}, false}));

// A press carries the key itself and what it produced, here Equal and Plus with Ctrl+Shift held.
// Ctrl+Plus matches because Shift was spent on making the Plus, and Ctrl+Shift+Plus matches as
// well. Only Shift is forgiven: a bare Plus still refuses the press while Ctrl is down.
INSTANTIATE_TEST_SUITE_P(
    ShiftedKeys, AcceleratorMatchTest,
    testing::Values(AcceleratorCase{"Ctrl+Plus", {"Equal", "Plus", kCtrlShift}, true},
                    AcceleratorCase{"Ctrl+Shift+Plus", {"Equal", "Plus", kCtrlShift}, true},
                    AcceleratorCase{"Ctrl+Shift+Equal", {"Equal", "Plus", kCtrlShift}, true},
                    // Only the produced key may drop the Shift that made it.
                    AcceleratorCase{"Ctrl+Equal", {"Equal", "Plus", kCtrlShift}, false},
                    AcceleratorCase{"Ctrl+Plus", {"Equal", "", kCtrl}, false},
                    // A layout with a plus key of its own.
                    AcceleratorCase{"Ctrl+Plus", {"Plus", "", kCtrl}, true},
                    AcceleratorCase{"Plus", {"Equal", "Plus", kModShift}, true},
                    AcceleratorCase{"Plus", {"Equal", "Plus", kCtrlShift}, false},
                    // Shift+S reported as producing "S" is still Shift+S.
                    AcceleratorCase{"Ctrl+S", {"S", "S", kCtrlShift}, false}));

// --- A menu bar --------------------------------------------------------------------------------

MenuEntry item(ResourceId rid, const char* accelerator, bool enabled = true) {
  MenuEntry entry;
  entry.rid = rid;
  entry.accelerator = accel(accelerator);
  entry.enabled = enabled;
  return entry;
}

MenuEntry submenu(ResourceId rid, std::vector<MenuEntry> items, bool enabled = true) {
  MenuEntry entry;
  entry.rid = rid;
  entry.kind = MenuKind::Submenu;
  entry.enabled = enabled;
  entry.items = std::move(items);
  return entry;
}

// The ids are what the cases below expect, so a new entry must not take a key that an earlier case
// relies on. Ctrl+Q and Ctrl+W each appear twice on purpose: for Ctrl+Q the first entry, 19, wins,
// while for Ctrl+W the first, 18, is disabled and the search goes on to 23.
std::vector<MenuEntry> bar() {
  // Starts as an ordinary enabled item with a key, so that F2 can be refused only for what the
  // next two lines make of it.
  MenuEntry separator = item(12, "F2");
  separator.kind = MenuKind::Predefined;
  separator.separator = true;
  // An enabled submenu with a key of its own and nothing inside. F4 must find nothing, since a
  // submenu is not something a shortcut can trigger.
  MenuEntry labelled = submenu(24, {});
  labelled.accelerator = accel("F4");
  return {
      submenu(1,
              {
                  item(10, "Ctrl+S"),
                  item(11, "Ctrl+Shift+S"),
                  separator,
                  item(13, "CmdOrCtrl+O"),
                  submenu(14, {item(15, "Ctrl+E"), submenu(16, {item(17, "F3")}, false)}),
                  item(18, "Ctrl+W", false),
                  item(19, "Ctrl+Q"),
              }),
      submenu(2, {item(20, "Ctrl+Plus"), item(22, "Ctrl+Q"), item(23, "Ctrl+W"), labelled}),
      submenu(3, {item(30, "F6")}, false),
  };
}

struct ShortcutCase {
  // Becomes the last part of the test's name, so it must be unique and made of letters, digits and
  // underscores only.
  const char* name;
  KeyPress press;
  // Empty when the press must select nothing.
  std::optional<ResourceId> rid;
};

class MatchShortcutTest : public testing::TestWithParam<ShortcutCase> {};

TEST_P(MatchShortcutTest, FindsItem) {
  const ShortcutCase& c = GetParam();
  // The disabled parents matter here: items 17 and 30 are enabled themselves, yet F3 and F6 find
  // nothing because a menu above them is disabled.
  EXPECT_EQ(matchShortcut(bar(), c.press), c.rid);
}

INSTANTIATE_TEST_SUITE_P(
    Bar, MatchShortcutTest,
    testing::Values(ShortcutCase{"Plain", {"S", "", kCtrl}, 10},
                    ShortcutCase{"WithShift", {"S", "", kCtrlShift}, 11},
                    ShortcutCase{"CmdOrCtrl", {"O", "", kCtrl}, 13},
                    ShortcutCase{"Nested", {"E", "", kCtrl}, 15},
                    ShortcutCase{"Shifted", {"Equal", "Plus", kCtrlShift}, 20},
                    ShortcutCase{"InDisabledSubmenu", {"F3", "", 0}, std::nullopt},
                    ShortcutCase{"InDisabledMenu", {"F6", "", 0}, std::nullopt},
                    ShortcutCase{"Separator", {"F2", "", 0}, std::nullopt},
                    ShortcutCase{"SubmenuItself", {"F4", "", 0}, std::nullopt},
                    ShortcutCase{"FirstOfTwo", {"Q", "", kCtrl}, 19},
                    ShortcutCase{"DisabledPassesToNext", {"W", "", kCtrl}, 23},
                    ShortcutCase{"NoItem", {"S", "", kModAlt}, std::nullopt},
                    ShortcutCase{"NoKey", {"", "", kCtrl}, std::nullopt}),
    [](const testing::TestParamInfo<ShortcutCase>& info) { return std::string(info.param.name); });

// The parameterised suite runs under the prefix Bar/, so this plain test of the same name does not
// clash with it.
TEST(MatchShortcutTest, EmptyBarMatchesNothing) {
  EXPECT_EQ(matchShortcut({}, KeyPress{"S", "", kCtrl}), std::nullopt);
}

// --- Icon fit ----------------------------------------------------------------------------------

struct FitCase {
  // The box is a square, given by the length of its side.
  std::uint32_t width, height, box;
  IconFit fit;
};

std::ostream& operator<<(std::ostream& out, const FitCase& c) {
  return out << c.width << "x" << c.height << " in " << c.box;
}

class FitIconTest : public testing::TestWithParam<FitCase> {};

TEST_P(FitIconTest, Fits) {
  const FitCase& c = GetParam();
  const IconFit fit = fitIcon(c.width, c.height, c.box);
  EXPECT_EQ(fit.width, c.fit.width);
  EXPECT_EQ(fit.height, c.fit.height);
}

// The longer side becomes the box and the other keeps the ratio, rounded to the nearest whole
// pixel but not below 1. For 48x20 in 16 that is 20 * 16 / 48 = 6.67, so 7; for 300x1 in 24 it is
// 0.08, raised to 1. A zero in either side or in the box gives 0x0.
INSTANTIATE_TEST_SUITE_P(Sizes, FitIconTest,
                         testing::Values(FitCase{10, 12, 16, {10, 12}},  // smaller stays
                                         FitCase{16, 16, 16, {16, 16}},  // exactly the box
                                         FitCase{64, 64, 16, {16, 16}},
                                         FitCase{64, 32, 16, {16, 8}},   // wide
                                         FitCase{30, 100, 16, {5, 16}},  // tall: 4.8 rounds up
                                         FitCase{48, 20, 16, {16, 7}},   // 6.67
                                         FitCase{100, 22, 16, {16, 4}},  // 3.52
                                         FitCase{32, 9, 16, {16, 5}},    // a half rounds up
                                         FitCase{1, 200, 16, {1, 16}},   // thin stays 1 wide
                                         FitCase{300, 1, 24, {24, 1}}, FitCase{0, 10, 16, {0, 0}},
                                         FitCase{10, 0, 16, {0, 0}}, FitCase{10, 10, 0, {0, 0}}));

// Each fitted pixel is its block's average, its colour weighted by alpha: the colour under a
// transparent pixel never shows, and lines fade rather than vanish.
TEST(FitIconPixels, BlocksAveragedByTheirAlpha) {
  using Pixels = std::vector<std::uint8_t>;
  // Four bytes a pixel: red, green, blue, alpha.
  const Pixels red{255, 0, 0, 255}, clear_blue{0, 0, 255, 0}, green{0, 255, 0, 255};
  // Joins pixels into one flat buffer. An image of several rows is written the same way, the top
  // row first.
  const auto row = [](std::initializer_list<Pixels> pixels) {
    Pixels out;
    for (const Pixels& pixel : pixels) out.insert(out.end(), pixel.begin(), pixel.end());
    return out;
  };
  struct Case {
    const char* what;
    ImageData image;
    std::uint32_t box;
    ImageData fitted;
  };
  // Red beside transparent blue has alpha (255 + 0) / 2 = 127.5, rounded to 128, while the blue
  // has weight 0 and leaves the red at 255. The 4x2 image fits as 2x1, so each result pixel
  // averages a 2x2 block. The last image claims four pixels but holds one, and yields a default
  // ImageData instead of a read past the buffer.
  const Case cases[] = {
      {"within the box: the same pixels", {2, 1, row({red, green})}, 2, {2, 1, row({red, green})}},
      {"red beside transparent blue: half-covered red",
       {2, 1, row({red, clear_blue})},
       1,
       {1, 1, {255, 0, 0, 128}}},
      {"a 4x2 row of red and green pairs: one red, one green",
       {4, 2, row({red, red, green, green, red, red, green, green})},
       2,
       {2, 1, row({red, green})}},
      {"all transparent: no colour at all",
       {2, 2, row({clear_blue, clear_blue, clear_blue, clear_blue})},
       1,
       {1, 1, {0, 0, 0, 0}}},
      {"pixels that do not fill the size", {2, 2, row({red})}, 1, {}},
  };
  for (const Case& c : cases) {
    const ImageData fitted = fitIconPixels(c.image, c.box);
    EXPECT_EQ(fitted.width, c.fitted.width) << c.what;
    EXPECT_EQ(fitted.height, c.fitted.height) << c.what;
    EXPECT_EQ(fitted.rgba, c.fitted.rgba) << c.what;
  }
}

}  // namespace
}  // namespace corvane
