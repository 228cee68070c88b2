/*
 * Runs the commands that read and change the menus a window holds as resources. Each command first
 * turns "rid" into a node that can hold items, then reads its other arguments, and an argument
 * error found here returns before the menu is touched. The three ways of adding share one helper
 * and differ only in how they choose the position. Removing takes the item out here and leaves a
 * record of it in work.changed.
 */
#include "shell/modules/menu_commands.hpp"

#include <algorithm>

namespace corvane {
namespace {

// Where new items go in the menu they are added to.
using Position = Result<std::size_t> (*)(const MenuNode& menu, const CommandCall& call);

// Adds the "items" at the position `where` gives in the menu named by "rid".
CommandResult addItemsAt(MenuWork& work, const CommandCall& call, Position where) {
  auto target = menuArg(work, call);
  if (!target) return target.error();
  // The position comes from the menu as it stands before anything is added, so appending to a menu
  // of three items gives 3.
  auto position = where(**target, call);
  if (!position) return position.error();
  auto items = anyArg(call, "items");
  if (!items) return items.error();
  if (auto ok = addMenuItems(work, call, "items", **target, *items, *position); !ok)
    return ok.error();
  return nullptr;
}

}  // namespace

nlohmann::json describeMenuNode(const MenuNode& node) {
  return nlohmann::json::array({node.rid, kindName(node.kind)});
}

// Looks the id up under the calling window's label, and rewords a failed lookup as an invalid
// argument so that the page learns which key was wrong.
Result<MenuNodePtr> menuNodeArg(MenuWork& work, const CommandCall& call, std::string_view key) {
  auto rid = unsignedArg(call, key);
  if (!rid) return rid.error();
  auto found = work.resources.menuNode(call.windowLabel, *rid);
  if (!found) return invalidArgs(call, key, found.error().message);
  return found;
}

// Narrows menuNodeArg to nodes that hold items, so callers can use the node's item list without
// checking its kind again.
Result<MenuNodePtr> menuArg(MenuWork& work, const CommandCall& call) {
  auto found = menuNodeArg(work, call);
  if (!found) return found;
  if (!(*found)->holdsItems())
    return invalidArgs(call, "rid",
                       "a " + std::string(kindName((*found)->kind)) + " is not a menu or submenu");
  return found;
}

CommandResult appendMenuItems(MenuWork& work, const CommandCall& call) {
  return addItemsAt(work, call,
                    [](const MenuNode& menu, const CommandCall&) -> Result<std::size_t> {
                      return menu.items.size();
                    });
}

CommandResult prependMenuItems(MenuWork& work, const CommandCall& call) {
  return addItemsAt(work, call, [](const MenuNode&, const CommandCall&) -> Result<std::size_t> {
    return std::size_t{0};
  });
}

CommandResult insertMenuItems(MenuWork& work, const CommandCall& call) {
  return addItemsAt(work, call,
                    [](const MenuNode&, const CommandCall& request) -> Result<std::size_t> {
                      auto position = unsignedArg(request, "position");
                      if (!position) return position.error();
                      return std::size_t{*position};
                    });
}

CommandResult removeMenuItem(MenuWork& work, const CommandCall& call) {
  auto target = menuArg(work, call);
  if (!target) return target.error();
  auto item = menuNodeArg(work, call, "item");
  if (!item) return item.error();
  const auto& items = (*target)->items;
  // Compares pointers, not ids or text, and looks only at direct items: one that sits in a submenu
  // is reported as not in this menu.
  auto found = std::find(items.begin(), items.end(), *item);
  if (found == items.end()) return invalidArgs(call, "item", "the item is not in this menu");
  // Taken before the removal, because the iterator can't be relied on once the list changes. The
  // third item gives 2.
  const auto position = static_cast<std::size_t>(found - items.begin());
  MenuNodePtr removed = removeItemAt(**target, position);
  work.changed = MenuChange{MenuChange::Kind::Removed, *target, position, 0, removed};
  return nullptr;
}

// A position past the end removes nothing and answers null.
CommandResult removeMenuItemAt(MenuWork& work, const CommandCall& call) {
  auto target = menuArg(work, call);
  if (!target) return target.error();
  auto position = unsignedArg(call, "position");
  if (!position) return position.error();
  // With three items, positions 0 to 2 remove one; 3 stops here and leaves work.changed as it was.
  if (*position >= (*target)->items.size()) return nullptr;
  MenuNodePtr removed = removeItemAt(**target, *position);
  work.changed = MenuChange{MenuChange::Kind::Removed, *target, *position, 0, removed};
  return describeMenuNode(*removed);
}

CommandResult listMenuItems(MenuWork& work, const CommandCall& call) {
  auto target = menuArg(work, call);
  if (!target) return target.error();
  // Made an array up front, so a menu without items answers [] and not null.
  nlohmann::json list = nlohmann::json::array();
  for (const MenuNodePtr& item : (*target)->items) list.push_back(describeMenuNode(*item));
  return list;
}

// The first direct item with the page's own id, or null; submenus are not searched.
CommandResult getMenuItem(MenuWork& work, const CommandCall& call) {
  auto target = menuArg(work, call);
  if (!target) return target.error();
  auto id = stringArg(call, "id");
  if (!id) return id.error();
  for (const MenuNodePtr& item : (*target)->items)
    if (item->id == *id) return describeMenuNode(*item);
  return nullptr;
}

}  // namespace corvane
