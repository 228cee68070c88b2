// Menu trees as the shell keeps them: what one request costs to check, and how a window's menu
// bar snapshot takes one change at a time.
#include "resources/menu_model.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "shell/seam/menu_bar_update.hpp"

namespace corvane {
namespace {

std::shared_ptr<MenuNode> node(MenuKind kind, ResourceId rid = 0) {
  auto made = std::make_shared<MenuNode>();
  made->kind = kind;
  made->rid = rid;
  return made;
}

// Seconds one request takes to check `count` items and put them into a menu already in a bar:
// plain items and submenus of one item each. `requests` of them run over nodes made together, so
// that small requests are timed over as much memory as a large one and caches favour neither.
// The best of `runs`, so that a busy machine shows through as little as it can.
double secondsPerRequest(std::size_t count, std::size_t requests, int runs) {
  double best = std::numeric_limits<double>::max();
  for (int run = 0; run < runs; ++run) {
    std::vector<std::shared_ptr<MenuNode>> menus;
    std::vector<std::vector<std::shared_ptr<MenuNode>>> items(requests);
    for (auto& request : items) {
      auto bar = node(MenuKind::Menu);
      menus.push_back(node(MenuKind::Submenu));
      insertItems(*bar, 0, std::vector{menus.back()});
      for (std::size_t i = 0; i < count; ++i) {
        auto item = node(i % 2 == 0 ? MenuKind::MenuItem : MenuKind::Submenu);
        if (i % 2 != 0) insertItems(*item, 0, std::vector{node(MenuKind::MenuItem)});
        request.push_back(item);
      }
    }
    const auto started = std::chrono::steady_clock::now();
    for (std::size_t at = 0; at < requests; ++at) {
      MenuItemsCheck check(*menus[at], std::numeric_limits<std::size_t>::max(),
                           std::numeric_limits<std::size_t>::max());
      for (const auto& item : items[at])
        if (!check.accept(*item)) ADD_FAILURE() << "refused an item of " << count;
      insertItems(*menus[at], 0, items[at]);
    }
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - started;
    best = std::min(best, took.count() / static_cast<double>(requests));
  }
  return best;
}

// A hundred times the items costs about a hundred times as much; were each item checked against
// those before it, as many times as the items again (a ratio of about 10,000). The bound leaves
// room for a machine busy with other tests (ratios up to about 600 were seen) and still catches
// that.
TEST(MenuItemsCheck, ARequestCostsInProportionToItsItems) {
  const double small = secondsPerRequest(1'000, 100, 5);
  const double large = secondsPerRequest(100'000, 1, 5);
  RecordProperty("ratio", std::to_string(large / small));
  EXPECT_LT(large / small, 2'500.0) << "1,000 items: " << small << " s, 100,000: " << large << " s";
}

MenuEntry entry(MenuKind kind, const char* text, std::vector<MenuEntry> items = {}) {
  MenuEntry made;
  made.kind = kind;
  made.text = text;
  made.items = std::move(items);
  return made;
}

// The bar's texts, submenus' items in brackets: "File[Open Wrap] Quit".
std::string describe(const std::vector<MenuEntry>& entries) {
  std::string text;
  for (const MenuEntry& shown : entries) {
    if (!text.empty()) text += ' ';
    text += shown.text;
    if (!shown.enabled) text += "(off)";
    if (shown.kind == MenuKind::Submenu) text += "[" + describe(shown.items) + "]";
  }
  return text;
}

TEST(MenuBarUpdate, ChangesTheOnePlaceItNamesOrNothing) {
  using Kind = MenuBarUpdate::Kind;
  const std::vector<MenuEntry> bar{
      entry(MenuKind::Submenu, "File",
            {entry(MenuKind::MenuItem, "Open"),
             entry(MenuKind::Submenu, "Recent", {entry(MenuKind::MenuItem, "a")})}),
      entry(MenuKind::MenuItem, "Quit")};
  MenuEntry off = entry(MenuKind::Submenu, "Files");
  off.enabled = false;
  struct Case {
    const char* what;
    MenuBarUpdate update;
    std::string after;  // empty: refused, the bar as it was
  };
  const Case cases[] = {
      {"an item into the bar's end",
       {Kind::Insert, {}, 2, {entry(MenuKind::MenuItem, "Help")}},
       "File[Open Recent[a]] Quit Help"},
      {"items into a submenu's submenu",
       {Kind::Insert, {0, 1}, 0, {entry(MenuKind::MenuItem, "b"), entry(MenuKind::MenuItem, "c")}},
       "File[Open Recent[b c a]] Quit"},
      {"the last item out", {Kind::Remove, {}, 1, {}}, "File[Open Recent[a]]"},
      {"a submenu out, with its items", {Kind::Remove, {0}, 1, {}}, "File[Open] Quit"},
      {"a submenu's own text and state: its items stay",
       {Kind::Change, {}, 0, {off}},
       "Files(off)[Open Recent[a]] Quit"},
      {"an item's text",
       {Kind::Change, {0, 1}, 0, {entry(MenuKind::MenuItem, "z")}},
       "File[Open Recent[z]] Quit"},
      {"past the end of a menu", {Kind::Insert, {0}, 3, {entry(MenuKind::MenuItem, "x")}}, ""},
      {"nothing there to remove", {Kind::Remove, {0, 1}, 1, {}}, ""},
      {"through an item that holds no items", {Kind::Insert, {1}, 0, {}}, ""},
      {"through a position past the end", {Kind::Remove, {5}, 0, {}}, ""},
      {"an item changed into a submenu", {Kind::Change, {}, 1, {off}}, ""},
      {"a change of two entries",
       {Kind::Change, {}, 1, {entry(MenuKind::MenuItem, "a"), entry(MenuKind::MenuItem, "b")}},
       ""},
  };
  for (const Case& c : cases) {
    std::vector<MenuEntry> shown = bar;
    Result<void> applied = applyMenuBarUpdate(shown, c.update);
    if (c.after.empty()) {
      ASSERT_FALSE(applied) << c.what;
      EXPECT_EQ(applied.error().message, "the menu bar has no such entry") << c.what;
      EXPECT_EQ(describe(shown), describe(bar)) << c.what;
    } else {
      ASSERT_TRUE(applied) << c.what << ": " << applied.error().message;
      EXPECT_EQ(describe(shown), c.after) << c.what;
    }
  }
}

}  // namespace
}  // namespace corvane
