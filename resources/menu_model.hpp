#pragma once
// Menus that pages build: a tree of nodes held in the resource table, and the plain snapshot of
// it that a backend turns into a native menu.

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>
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

// Bytes of its window's menu budget that a node holds (see ResourceTable::chargeMenuNode), given
// back when the node goes, on whichever thread lets go of it last.
struct MenuBytesHeld {
  std::shared_ptr<std::atomic<std::uint64_t>> counted;
  std::uint64_t bytes = 0;

  MenuBytesHeld() = default;
  MenuBytesHeld(const MenuBytesHeld&) = delete;
  MenuBytesHeld& operator=(const MenuBytesHeld&) = delete;
  ~MenuBytesHeld() {
    if (counted) *counted -= bytes;
  }
};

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
  std::size_t entries = 0;  // the nodes under this one, in all its levels; kept by insertItems and
                            // removeItemAt
  std::size_t textBelow = 0;  // the bytes of the texts of those nodes; kept by them and by
                              // setMenuText
  std::size_t ownText = 0;    // the bytes of the texts of `items` alone; kept the same way
  MenuBytesHeld held;

  bool holdsItems() const { return kind == MenuKind::Menu || kind == MenuKind::Submenu; }
};

// A menu tree may be this many levels deep, counting its topmost menu and its items; far more
// than any real menu, and what keeps the code that walks a tree level by level within its stack.
inline constexpr std::size_t kMaxMenuLevels = 32;
// And it may hold this many items in all its levels: more than a person reads in a menu, and few
// enough that a window builds its native menu bar from them in about a tenth of a second (GTK
// takes some 0.1 ms an item in submenus, and several times that for items in the bar itself,
// which it lays out side by side).
inline constexpr std::size_t kMaxMenuEntries = 1000;
// An item's text, and the page's own id for it, may be this many bytes long: far more than a
// menu shows, and little enough to lay out at once. A menu tree's texts together may be this
// many bytes: some 60 bytes for each of the most items a tree holds. The toolkits lay out a menu's
// text with every item they build or show, a cost that grows with the text (a label of a few
// megabytes held the window for seconds, and every resize after for a quarter of one).
inline constexpr std::size_t kMaxMenuTextBytes = 1024;
inline constexpr std::size_t kMaxMenuTreeTextBytes = 64 * 1024;
// What one menu shows at once, its own items (a pop-up's, the bar's titles, one submenu's), may
// be this many, with this many bytes of text: the toolkit lays all of them out as it shows the
// menu, in one turn of the UI thread (GTK some 0.23 ms an item, and more with long texts: a pop-up
// of 999 items held it a quarter of a second), while a submenu's items wait until it opens.
inline constexpr std::size_t kMaxMenuOwnItems = 200;
inline constexpr std::size_t kMaxMenuOwnTextBytes = 16 * 1024;

// Checks the items one request puts into `menu`, one after another, each together with the
// items accepted before it: only items and submenus go into menus, no menu may end up inside
// itself, more than kMaxMenuLevels deep ("the menu would be more than 32 levels deep") or holding
// more than kMaxMenuEntries items in its tree ("the menu would hold more than 1000 items") or more
// than kMaxMenuTreeTextBytes of text in its items ("the menu's text would be more than 65536
// bytes"), no menu may hold more than kMaxMenuOwnItems items of its own ("the menu would show
// more than 200 items at once") or more than kMaxMenuOwnTextBytes of their texts ("the menu's own
// items would show more than 16384 bytes of text at once"), and
// a node appears in a menu tree (the topmost menus above `menu` and everything under them) only
// once. Were a node listed twice, a page could double a tree with each level it adds, and
// showing it would take time and memory far beyond what the page built.
// "the item is already in this menu" / "the submenu holds an item that is already in this menu".
//
// The work is linear in what the request adds (the items, their trees and the menus above
// them), never in what the tree held before or in the items accepted so far. After a refusal the
// request is over: the check says nothing more of use.
class MenuItemsCheck {
 public:
  // `maxEntries`, `maxOwnItems`: the most items a tree, and one menu of it, may hold;
  // kMaxMenuEntries and kMaxMenuOwnItems unless a test needs more.
  explicit MenuItemsCheck(const MenuNode& menu, std::size_t maxEntries = kMaxMenuEntries,
                          std::size_t maxOwnItems = kMaxMenuOwnItems);
  Result<void> accept(const MenuNode& item);

 private:
  using NodeSet = std::unordered_set<const MenuNode*>;
  // Whether `node`, or a menu above it, is one of taken_.
  bool reachesTaken(const MenuNode& node);

  const MenuNode& menu_;
  const std::size_t maxEntries_;
  const std::size_t maxOwnItems_;
  std::size_t levelsAbove_ = 0;  // nodes from a topmost menu down to menu_, both included
  std::size_t fullest_ = 0;      // the most items a tree above menu_ holds now
  std::size_t adding_ = 0;       // nodes the items accepted so far bring
  std::size_t fullestText_ = 0;  // the most text a tree above menu_ holds now
  std::size_t addingText_ = 0;   // the text the items accepted so far bring
  std::size_t ownItems_ = 0;     // menu_'s own items, with those accepted so far
  std::size_t ownText_ = 0;      // their own texts
  // The menu, every menu above it, and every node of the items accepted so far: a node that is
  // one of them, or lies under one, is in the tree.
  NodeSet taken_;
  // Nodes whose way up meets nothing of taken_: their climb is never repeated. A node accepted
  // is put in taken_, which is asked first.
  NodeSet clear_;
  // Kept between items, so that each item costs no allocation of its own.
  std::vector<const MenuNode*> below_;
  std::vector<const MenuNode*> climbing_;
};

// Puts checked items into `menu` at `position` (at most its end), each remembering its new holder;
// every menu above counts the nodes it gained.
void insertItems(MenuNode& menu, std::size_t position,
                 std::span<const std::shared_ptr<MenuNode>> items);
// Takes the item at `position` (which must be one of the menu's) out of `menu`.
std::shared_ptr<MenuNode> removeItemAt(MenuNode& menu, std::size_t position);
// Whether the node may take `text`: at most kMaxMenuTextBytes ("the text is <n> bytes, over the
// limit of 1024 bytes"), and every tree the node is in keeps within kMaxMenuTreeTextBytes, every
// menu that holds it within kMaxMenuOwnTextBytes (the refusals of MenuItemsCheck).
Result<void> checkMenuText(const MenuNode& node, std::string_view text);
// Gives the node its new text; every menu above counts the difference.
void setMenuText(MenuNode& node, std::string text);
// "<what> is <n> bytes, over the limit of 1024 bytes" when the text is longer than
// kMaxMenuTextBytes.
Result<void> checkTextLength(std::string_view text, std::string_view what);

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
// The node's entry, with everything under it.
MenuEntry snapshotEntry(const MenuNode& node);
// The node's own entry without its items: what a menu shows of the node itself.
MenuEntry snapshotOwn(const MenuNode& node);

// What one command did to a menu tree, for whoever shows the tree: a node's own text, state,
// accelerator or icon changed, or items went into or out of a menu.
struct MenuChange {
  enum class Kind { Node, Inserted, Removed };
  Kind kind = Kind::Node;
  std::shared_ptr<const MenuNode> node;     // Node: the node; Inserted, Removed: the menu
  std::size_t position = 0;                 // Inserted, Removed: where in the menu's items
  std::size_t count = 0;                    // Inserted: how many items went in
  std::shared_ptr<const MenuNode> removed;  // Removed: the item that was taken out
};

}  // namespace corvane
