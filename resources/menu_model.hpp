#pragma once
// Menus that pages build: a tree of nodes held in the resource table, and the plain snapshot of
// it that a backend turns into a native menu.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "resources/accelerator.hpp"
#include "resources/image_data.hpp"
#include "support/result.hpp"

namespace corvane {

using ResourceId = std::uint32_t;

// The names pages use for the kinds ("Menu", "MenuItem", ...), in this order.
enum class MenuKind { Menu, Submenu, MenuItem, Check, Icon, Predefined };

// Predefined items do their own thing when activated; the page hears nothing of them.
enum class PredefinedItem {
  Separator,
  Copy,
  Cut,
  Paste,
  SelectAll,
  Undo,
  Redo,
  Minimize,
  Maximize,
  CloseWindow,
  Quit,
};

std::string_view kindName(MenuKind kind);
std::optional<MenuKind> kindFromName(std::string_view name);
std::optional<PredefinedItem> predefinedFromName(std::string_view name);
// The text and accelerator a predefined item shows unless the page gives its own text.
std::string predefinedText(PredefinedItem item);
std::optional<Accelerator> predefinedAccelerator(PredefinedItem item);

// Nodes live in shared pointers: a node remembers the menus that hold it, which is how a menu
// finds the whole tree it is part of.
struct MenuNode : std::enable_shared_from_this<MenuNode> {
  ResourceId rid = 0;
  MenuKind kind = MenuKind::MenuItem;
  std::string id;  // the page's own id for the node, reported back on activation
  std::string text;
  bool enabled = true;
  bool checked = false;
  std::optional<Accelerator> accelerator;
  std::shared_ptr<const ImageData> icon;
  PredefinedItem predefined = PredefinedItem::Separator;
  std::vector<std::shared_ptr<MenuNode>> items;  // Menu and Submenu only; changed through
                                                 // insertItems and removeItemAt
  std::vector<std::weak_ptr<MenuNode>> holders;  // the menus whose items hold this node

  bool holdsItems() const { return kind == MenuKind::Menu || kind == MenuKind::Submenu; }
};

// A menu tree may be this many levels deep, counting its topmost menu and its items; far more
// than any real menu, and what keeps the code that walks a tree level by level within its stack.
inline constexpr std::size_t kMaxMenuLevels = 32;

// Whether `item` may go into `menu` together with `alongside`, the items already accepted for the
// same call: only items and submenus go into menus, no menu may end up inside itself or more than
// kMaxMenuLevels deep ("the menu would be more than 32 levels deep"), and a node
// appears in a menu tree (the topmost menus above `menu` and everything under them) only once.
// Were a node listed twice, a page could double a tree with each level it adds, and showing it
// would take time and memory far beyond what the page built.
// "the item is already in this menu" / "the submenu holds an item that is already in this menu".
Result<void> checkCanHold(const MenuNode& menu, const MenuNode& item,
                          std::span<const std::shared_ptr<MenuNode>> alongside = {});
// Puts checked items into `menu` at `position` (at most its end), each remembering its new holder.
void insertItems(MenuNode& menu, std::size_t position,
                 std::span<const std::shared_ptr<MenuNode>> items);
// Takes the item at `position` (which must be one of the menu's) out of `menu`.
std::shared_ptr<MenuNode> removeItemAt(MenuNode& menu, std::size_t position);

// What a backend shows: one entry per item, submenus with their entries. Separators carry only
// their kind. Icons are shared with the resource table, so they live as long as the snapshot.
struct MenuEntry {
  ResourceId rid = 0;  // reported back when the entry is activated
  MenuKind kind = MenuKind::MenuItem;
  std::string text;
  bool enabled = true;
  bool checked = false;  // Check only
  std::optional<Accelerator> accelerator;
  std::shared_ptr<const ImageData> icon;                  // Icon only; may be empty
  bool separator = false;                                 // a predefined separator
  PredefinedItem predefined = PredefinedItem::Separator;  // Predefined only
  std::vector<MenuEntry> items;                           // Submenu only
};

std::vector<MenuEntry> snapshotItems(const MenuNode& menu);

}  // namespace corvane
