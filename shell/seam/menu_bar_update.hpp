#pragma once
// One change to a window's menu bar, shown in place of building the whole bar again: the shell
// decides what changed, the backend changes only that on its native bar, and the seam keeps the
// bar's snapshot (which the shortcuts are matched against) in step.

#include <cstddef>
#include <span>
#include <vector>

#include "resources/menu_model.hpp"
#include "support/result.hpp"

namespace corvane {

struct MenuBarUpdate {
  enum class Kind {
    Insert,  // `entries` go in at `position`
    Remove,  // the entry at `position` goes, with everything under it
    Change,  // the entry at `position` takes the text, state, accelerator and icon of the one
             // entry of `entries`, whose items are not given: the entry's own stay
  };
  Kind kind = Kind::Change;
  // The way from the bar down to the menu whose items change: the position of each submenu entry
  // in turn. Empty: the bar's own items.
  std::vector<std::size_t> menu;
  std::size_t position = 0;
  std::vector<MenuEntry> entries;
};

// The items of the menu the path leads to; null when a position is past its menu's end or names
// an entry that holds no items.
std::vector<MenuEntry>* menuAt(std::vector<MenuEntry>& bar, std::span<const std::size_t> path);
// Applies the update to a bar's snapshot. Refused, with nothing changed, when its menu is not in
// the bar, its position is past the end (an insertion may go at the end), or a change is not one
// entry of the kind already there: "the menu bar has no such entry".
Result<void> applyMenuBarUpdate(std::vector<MenuEntry>& bar, const MenuBarUpdate& update);

}  // namespace corvane
