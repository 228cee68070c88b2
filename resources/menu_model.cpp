#include "menu_model.hpp"

#include <algorithm>
#include <array>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace corvane {
namespace {

constexpr std::array<std::string_view, 6> kKindNames = {"Menu",  "Submenu", "MenuItem",
                                                        "Check", "Icon",    "Predefined"};

struct Predefined {
  std::string_view name;
  PredefinedItem item;
  const char* text;
  const char* accelerator;  // empty: none
};

constexpr std::array<Predefined, 11> kPredefined = {{
    {"Separator", PredefinedItem::Separator, "", ""},
    {"Copy", PredefinedItem::Copy, "Copy", "Ctrl+C"},
    {"Cut", PredefinedItem::Cut, "Cut", "Ctrl+X"},
    {"Paste", PredefinedItem::Paste, "Paste", "Ctrl+V"},
    {"SelectAll", PredefinedItem::SelectAll, "Select All", "Ctrl+A"},
    {"Undo", PredefinedItem::Undo, "Undo", "Ctrl+Z"},
    {"Redo", PredefinedItem::Redo, "Redo", "Ctrl+Shift+Z"},
    {"Minimize", PredefinedItem::Minimize, "Minimize", ""},
    {"Maximize", PredefinedItem::Maximize, "Maximize", ""},
    {"CloseWindow", PredefinedItem::CloseWindow, "Close Window", "Ctrl+W"},
    {"Quit", PredefinedItem::Quit, "Quit", "Ctrl+Q"},
}};

const Predefined& describe(PredefinedItem item) {
  for (const Predefined& entry : kPredefined)
    if (entry.item == item) return entry;
  return kPredefined[0];
}

bool contains(const MenuNode& menu, const MenuNode& wanted) {
  if (&menu == &wanted) return true;
  for (const auto& item : menu.items)
    if (contains(*item, wanted)) return true;
  return false;
}

using NodeSet = std::unordered_set<const MenuNode*>;

// Adds `node` and every menu above it, through every menu that holds it, to `seen`; stops early
// and answers true on meeting one of `wanted`. Each node is visited once, however it is held.
bool climb(const MenuNode& node, NodeSet& seen, const NodeSet& wanted) {
  if (!seen.insert(&node).second) return false;
  std::vector<const MenuNode*> pending{&node};
  while (!pending.empty()) {
    const MenuNode* at = pending.back();
    pending.pop_back();
    if (wanted.contains(at)) return true;
    for (const auto& weak : at->holders)
      if (auto holder = weak.lock(); holder && seen.insert(holder.get()).second)
        pending.push_back(holder.get());
  }
  return false;
}

// Nodes on the longest way down from `node` to an item of its tree, `node` included. Trees obey
// kMaxMenuLevels, which bounds the recursion.
std::size_t levelsBelow(const MenuNode& node) {
  std::size_t most = 0;
  for (const auto& item : node.items) most = std::max(most, levelsBelow(*item));
  return most + 1;
}

// Nodes on the longest way from a topmost menu down to `node`, `node` included, through every
// menu that holds it.
std::size_t levelsAbove(const MenuNode& node,
                        std::unordered_map<const MenuNode*, std::size_t>& known) {
  if (auto found = known.find(&node); found != known.end()) return found->second;
  std::size_t most = 0;
  for (const auto& weak : node.holders)
    if (auto holder = weak.lock()) most = std::max(most, levelsAbove(*holder, known));
  return known[&node] = most + 1;
}

enum class Shared { Nothing, TheItem, Below };

// Whether any node of `item`'s tree is already reachable from one of `taken`: the node itself,
// or a menu above it, is one of them.
Shared sharedWith(const MenuNode& item, const NodeSet& taken) {
  NodeSet climbed;
  if (climb(item, climbed, taken)) return Shared::TheItem;
  NodeSet below{&item};
  std::vector<const MenuNode*> pending{&item};
  while (!pending.empty()) {
    const MenuNode* at = pending.back();
    pending.pop_back();
    for (const auto& child : at->items) {
      if (!below.insert(child.get()).second) continue;
      if (climb(*child, climbed, taken)) return Shared::Below;
      pending.push_back(child.get());
    }
  }
  return Shared::Nothing;
}

MenuEntry snapshot(const MenuNode& node) {
  MenuEntry entry;
  entry.rid = node.rid;
  entry.kind = node.kind;
  entry.text = node.text;
  entry.enabled = node.enabled;
  entry.checked = node.kind == MenuKind::Check && node.checked;
  entry.accelerator = node.accelerator;
  if (node.kind == MenuKind::Icon) entry.icon = node.icon;
  entry.separator =
      node.kind == MenuKind::Predefined && node.predefined == PredefinedItem::Separator;
  if (node.kind == MenuKind::Predefined) entry.predefined = node.predefined;
  if (node.kind == MenuKind::Submenu) entry.items = snapshotItems(node);
  return entry;
}

}  // namespace

std::string_view kindName(MenuKind kind) { return kKindNames[static_cast<std::size_t>(kind)]; }

std::optional<MenuKind> kindFromName(std::string_view name) {
  for (std::size_t i = 0; i < kKindNames.size(); ++i)
    if (kKindNames[i] == name) return static_cast<MenuKind>(i);
  return std::nullopt;
}

std::optional<PredefinedItem> predefinedFromName(std::string_view name) {
  for (const Predefined& entry : kPredefined)
    if (entry.name == name) return entry.item;
  return std::nullopt;
}

std::string predefinedText(PredefinedItem item) { return describe(item).text; }

std::optional<Accelerator> predefinedAccelerator(PredefinedItem item) {
  const char* text = describe(item).accelerator;
  if (*text == '\0') return std::nullopt;
  auto accelerator = parseAccelerator(text);
  return accelerator ? std::optional<Accelerator>(*accelerator) : std::nullopt;
}

Result<void> checkCanHold(const MenuNode& menu, const MenuNode& item,
                          std::span<const std::shared_ptr<MenuNode>> alongside) {
  if (!menu.holdsItems())
    return makeError("a " + std::string(kindName(menu.kind)) + " holds no items");
  if (item.kind == MenuKind::Menu)
    return makeError("a Menu cannot go into another menu; use a Submenu");
  if (contains(item, menu)) return makeError("a menu cannot go into itself");
  // Showing, matching and freeing a tree go down it level by level.
  std::unordered_map<const MenuNode*, std::size_t> known;
  if (levelsAbove(menu, known) + levelsBelow(item) > kMaxMenuLevels)
    return makeError("the menu would be more than " + std::to_string(kMaxMenuLevels) +
                     " levels deep");
  // Every node already in the tree is under one of these: the menu, the menus above it, or the
  // items going in with this one. A node of the item's tree under one of them would then be
  // listed twice.
  NodeSet taken;
  climb(menu, taken, {});
  for (const auto& other : alongside) taken.insert(other.get());
  switch (sharedWith(item, taken)) {
    case Shared::Nothing:
      return {};
    case Shared::TheItem:
      return makeError("the item is already in this menu");
    case Shared::Below:
      return makeError("the submenu holds an item that is already in this menu");
  }
  return {};
}

void insertItems(MenuNode& menu, std::size_t position,
                 std::span<const std::shared_ptr<MenuNode>> items) {
  const std::weak_ptr<MenuNode> holder = menu.weak_from_this();
  for (const auto& item : items) {
    // Holders that are gone are dropped here, so the list stays as long as the live ones.
    std::erase_if(item->holders,
                  [](const std::weak_ptr<MenuNode>& weak) { return weak.expired(); });
    item->holders.push_back(holder);
  }
  position = std::min(position, menu.items.size());
  menu.items.insert(menu.items.begin() + static_cast<std::ptrdiff_t>(position), items.begin(),
                    items.end());
}

std::shared_ptr<MenuNode> removeItemAt(MenuNode& menu, std::size_t position) {
  std::shared_ptr<MenuNode> removed = menu.items[position];
  menu.items.erase(menu.items.begin() + static_cast<std::ptrdiff_t>(position));
  auto& holders = removed->holders;
  auto mine =
      std::find_if(holders.begin(), holders.end(),
                   [&](const std::weak_ptr<MenuNode>& weak) { return weak.lock().get() == &menu; });
  if (mine != holders.end()) holders.erase(mine);
  return removed;
}

std::vector<MenuEntry> snapshotItems(const MenuNode& menu) {
  std::vector<MenuEntry> entries;
  entries.reserve(menu.items.size());
  for (const auto& item : menu.items) entries.push_back(snapshot(*item));
  return entries;
}

}  // namespace corvane
