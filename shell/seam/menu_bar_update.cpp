/*
 * Edits a menu bar snapshot held as nested vectors. applyMenuBarUpdate finds the target vector
 * through menuAt, checks the position, then inserts, erases or replaces there. Each refusal comes
 * before the first write, so a refused update leaves the bar as it was.
 */
#include "shell/seam/menu_bar_update.hpp"

#include <iterator>
#include <utility>

namespace corvane {

std::vector<MenuEntry>* menuAt(std::vector<MenuEntry>& bar, std::span<const std::size_t> path) {
  std::vector<MenuEntry>* items = &bar;
  // Path {0, 2} leads to the items of the third entry in the bar's first menu; an empty path
  // leaves the bar itself.
  for (std::size_t position : path) {
    if (position >= items->size()) return nullptr;
    MenuEntry& entry = (*items)[position];
    if (entry.kind != MenuKind::Menu && entry.kind != MenuKind::Submenu) return nullptr;
    items = &entry.items;
  }
  return items;
}

Result<void> applyMenuBarUpdate(std::vector<MenuEntry>& bar, const MenuBarUpdate& update) {
  const auto noSuchEntry = [] { return makeError("the menu bar has no such entry"); };
  std::vector<MenuEntry>* items = menuAt(bar, update.menu);
  if (!items) return noSuchEntry();
  const std::size_t size = items->size();
  if (update.position > size) return noSuchEntry();
  const auto at = items->begin() + static_cast<std::ptrdiff_t>(update.position);
  switch (update.kind) {
    case MenuBarUpdate::Kind::Insert:
      items->insert(at, update.entries.begin(), update.entries.end());
      return {};
    case MenuBarUpdate::Kind::Remove:
      // A position equal to size is the end: fit for an insertion, but no entry to erase.
      if (update.position == size) return noSuchEntry();
      items->erase(at);
      return {};
    case MenuBarUpdate::Kind::Change: {
      if (update.position == size || update.entries.size() != 1 ||
          update.entries[0].kind != at->kind)
        return noSuchEntry();
      // The assignment below replaces the whole entry, its items included, so they are moved aside
      // first.
      std::vector<MenuEntry> kept = std::move(at->items);
      *at = update.entries[0];
      at->items = std::move(kept);
      return {};
    }
  }
  return noSuchEntry();
}

}  // namespace corvane
