/*
 * Keeps a tree of menu nodes consistent while items go in, come out or change text, and copies it
 * into plain entries for display. Inserting takes two steps: a MenuItemsCheck accepts the items
 * one by one, then insertItems links them without checking again. Likewise checkMenuText comes
 * before setMenuText. Each node stores running totals of the nodes and text beneath it, so the
 * limits are tested without walking the whole tree. Those totals stay right because each change
 * climbs the weak holder links and adjusts every menu above, which may belong to several trees.
 */
#include "menu_model.hpp"

#include <algorithm>
#include <array>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace corvane {
namespace {

// Kept in the order of MenuKind: kindName uses the enum value as an index, and kindFromName casts
// an index back.
constexpr std::array<std::string_view, 6> kKindNames = {"Menu",  "Submenu", "MenuItem",
                                                        "Check", "Icon",    "Predefined"};

// `name` is what predefinedFromName matches, while `text` and `accelerator` are the defaults shown
// to the user.
struct Predefined {
  std::string_view name;
  PredefinedItem item;
  const char* text;
  const char* accelerator;  // empty: none
};

// Rows are found by their item or name, so their order is free except for the first, which
// describe falls back to. The array size has to grow with a new row.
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
  // An item without a row reads as the separator: empty text and no accelerator.
  return kPredefined[0];
}

// Compares addresses, not contents. accept asks it whether the new item's tree holds the target
// menu, since linking those two would close a loop that the recursive walks never leave.
bool contains(const MenuNode& menu, const MenuNode& wanted) {
  if (&menu == &wanted) return true;
  for (const auto& item : menu.items)
    if (contains(*item, wanted)) return true;
  return false;
}

// `node` and every menu above it, through every menu that holds it, each once.
template <class Node>
std::unordered_set<Node*> nodeAndAbove(Node& node) {
  // Starting with the node itself in the set means it is part of the result; callers that want
  // only the menus above skip it.
  std::unordered_set<Node*> seen{&node};
  std::vector<Node*> pending{&node};
  while (!pending.empty()) {
    Node* at = pending.back();
    pending.pop_back();
    for (const auto& weak : at->holders)
      if (auto holder = weak.lock(); holder && seen.insert(holder.get()).second)
        pending.push_back(holder.get());
  }
  return seen;
}

// Expired holders count as none: a destroyed menu leaves its weak pointer behind until the node is
// next inserted somewhere.
bool isTopmost(const MenuNode& node) {
  return std::none_of(node.holders.begin(), node.holders.end(),
                      [](const std::weak_ptr<MenuNode>& weak) { return !weak.expired(); });
}

// Nodes on the longest way down from `node` to an item of its tree, `node` included. Trees obey
// kMaxMenuLevels, which bounds the recursion.
std::size_t levelsBelow(const MenuNode& node) {
  // A plain item gives 1, a submenu holding only plain items gives 2.
  std::size_t most = 0;
  for (const auto& item : node.items) most = std::max(most, levelsBelow(*item));
  return most + 1;
}

// Nodes on the longest way from a topmost menu down to `node`, `node` included, through every
// menu that holds it.
std::size_t levelsAbove(const MenuNode& node,
                        std::unordered_map<const MenuNode*, std::size_t>& known) {
  // Remembered results keep a menu reached by several ways from being climbed again for each of
  // them.
  if (auto found = known.find(&node); found != known.end()) return found->second;
  std::size_t most = 0;
  for (const auto& weak : node.holders)
    if (auto holder = weak.lock()) most = std::max(most, levelsAbove(*holder, known));
  return known[&node] = most + 1;
}

// Adds `change` to the count of nodes below `menu` and below every menu above it, and `text` to
// the bytes of their texts (both wrap as size_t does: a negative change subtracts).
void countAbove(MenuNode& menu, std::ptrdiff_t change, std::ptrdiff_t text) {
  // The set holds each menu once, so a menu reached by two ways is still adjusted once. With
  // entries at 10, a change of -3 leaves 7.
  for (MenuNode* above : nodeAndAbove(menu)) {
    above->entries += static_cast<std::size_t>(change);
    above->textBelow += static_cast<std::size_t>(text);
  }
}

// The text a node brings into a tree: its own and that of every node under it.
std::size_t textOf(const MenuNode& node) { return node.text.size() + node.textBelow; }

// Shared by accept and checkMenuText, as is tooMuchText, so inserting and renaming refuse in the
// same words.
Error tooMuchOwnText() {
  return makeError("the menu's own items would show more than " +
                   std::to_string(kMaxMenuOwnTextBytes) + " bytes of text at once");
}

Error tooMuchText() {
  return makeError("the menu's text would be more than " + std::to_string(kMaxMenuTreeTextBytes) +
                   " bytes");
}

}  // namespace

// Recurses through snapshotItems for a Submenu only. The entry of a topmost Menu comes back
// without items; snapshotItems gives those.
MenuEntry snapshotEntry(const MenuNode& node) {
  MenuEntry entry = snapshotOwn(node);
  if (node.kind == MenuKind::Submenu) entry.items = snapshotItems(node);
  return entry;
}

MenuEntry snapshotOwn(const MenuNode& node) {
  MenuEntry entry;
  entry.rid = node.rid;
  entry.kind = node.kind;
  entry.text = node.text;
  entry.enabled = node.enabled;
  entry.checked = node.kind == MenuKind::Check && node.checked;
  entry.accelerator = node.accelerator;
  if (node.kind == MenuKind::Icon) entry.icon = node.icon;
  // The kind has to be tested too: `predefined` defaults to Separator on nodes of all kinds, so an
  // ordinary item would otherwise become a separator.
  entry.separator =
      node.kind == MenuKind::Predefined && node.predefined == PredefinedItem::Separator;
  if (node.kind == MenuKind::Predefined) entry.predefined = node.predefined;
  return entry;
}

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

// An accelerator that fails to parse is treated like an absent one, and the parse error is
// dropped.
std::optional<Accelerator> predefinedAccelerator(PredefinedItem item) {
  const char* text = describe(item).accelerator;
  if (*text == '\0') return std::nullopt;
  auto accelerator = parseAccelerator(text);
  return accelerator ? std::optional<Accelerator>(*accelerator) : std::nullopt;
}

// Reads the menu's totals once and keeps a reference to it, so the menu must outlive the check and
// stay unchanged until the accepted items are inserted.
MenuItemsCheck::MenuItemsCheck(const MenuNode& menu, std::size_t maxEntries,
                               std::size_t maxOwnItems)
    : menu_(menu),
      maxEntries_(maxEntries),
      maxOwnItems_(maxOwnItems),
      ownItems_(menu.items.size()),
      ownText_(menu.ownText),
      taken_(nodeAndAbove(menu)) {
  std::unordered_map<const MenuNode*, std::size_t> known;
  levelsAbove_ = levelsAbove(menu, known);
  // A topmost menu's totals cover its whole tree, and the fullest tree decides. If one tree holds
  // 900 items and another 400, only 100 more fit under a limit of 1000. The two maxima may come
  // from different trees.
  for (const MenuNode* above : taken_)
    if (isTopmost(*above)) {
      fullest_ = std::max(fullest_, above->entries);
      fullestText_ = std::max(fullestText_, above->textBelow);
    }
}

bool MenuItemsCheck::reachesTaken(const MenuNode& node) {
  std::vector<const MenuNode*>& pending = climbing_;
  // Also clears what an earlier climb left behind when it returned early.
  pending.assign(1, &node);
  while (!pending.empty()) {
    const MenuNode* at = pending.back();
    pending.pop_back();
    // Asked before clear_, because a node found clear earlier may have been accepted since.
    // Accepting an item takes in all the nodes under it, so the remaining clear_ entries stay
    // true.
    if (taken_.contains(at)) return true;
    // A node held by no menu has nothing above it to climb to again.
    if (at->holders.empty() || !clear_.insert(at).second) continue;
    for (const auto& weak : at->holders)
      if (auto holder = weak.lock()) pending.push_back(holder.get());
  }
  return false;
}

// The counters and taken_ change only after all the tests pass. Callers insert nothing until the
// whole request has been accepted.
Result<void> MenuItemsCheck::accept(const MenuNode& item) {
  if (!menu_.holdsItems())
    return makeError("a " + std::string(kindName(menu_.kind)) + " holds no items");
  if (item.kind == MenuKind::Menu)
    return makeError("a Menu cannot go into another menu; use a Submenu");
  if (contains(item, menu_)) return makeError("a menu cannot go into itself");
  // Showing, matching and freeing a tree go down it level by level.
  if (levelsAbove_ + levelsBelow(item) > kMaxMenuLevels)
    return makeError("the menu would be more than " + std::to_string(kMaxMenuLevels) +
                     " levels deep");
  // Every node already in the tree is under one of taken_; a node of the item's tree under one
  // of them would be listed twice.
  if (reachesTaken(item)) return makeError("the item is already in this menu");
  // Lists the item's tree breadth first. The loop goes by index because push_back may move the
  // vector's storage.
  below_.assign(1, &item);
  for (std::size_t next = 0; next < below_.size(); ++next)
    for (const auto& child : below_[next]->items) {
      // The item itself may be new while a child is not: a child also held by another submenu of
      // this tree is found by climbing from the child.
      if (reachesTaken(*child))
        return makeError("the submenu holds an item that is already in this menu");
      below_.push_back(child.get());
    }
  // With 990 items in the tree, 4 accepted and a submenu of 6 items, 990 + 4 + 7 = 1001 is refused
  // at a limit of 1000.
  if (fullest_ + adding_ + below_.size() > maxEntries_)
    return makeError("the menu would hold more than " + std::to_string(maxEntries_) + " items");
  if (fullestText_ + addingText_ + textOf(item) > kMaxMenuTreeTextBytes) return tooMuchText();
  if (ownItems_ + 1 > maxOwnItems_)
    return makeError("the menu would show more than " + std::to_string(maxOwnItems_) +
                     " items at once");
  // Only the item's own label counts here, as a submenu's items are shown in a menu of their own.
  if (ownText_ + item.text.size() > kMaxMenuOwnTextBytes) return tooMuchOwnText();
  adding_ += below_.size();
  addingText_ += textOf(item);
  ++ownItems_;
  ownText_ += item.text.size();
  // Makes a second copy of the same item in one request fail as already in this menu.
  taken_.insert(below_.begin(), below_.end());
  return {};
}

void insertItems(MenuNode& menu, std::size_t position,
                 std::span<const std::shared_ptr<MenuNode>> items) {
  // The menu must already be owned by a shared pointer; otherwise this link is empty and climbs
  // from the items never reach it.
  const std::weak_ptr<MenuNode> holder = menu.weak_from_this();
  for (const auto& item : items) {
    // Holders that are gone are dropped here, so the list stays as long as the live ones.
    std::erase_if(item->holders,
                  [](const std::weak_ptr<MenuNode>& weak) { return weak.expired(); });
    item->holders.push_back(holder);
  }
  std::size_t added = 0;
  std::size_t text = 0;
  for (const auto& item : items) {
    // The item itself plus all beneath it: a submenu of 6 items adds 7.
    added += 1 + item->entries;
    text += textOf(*item);
  }
  countAbove(menu, static_cast<std::ptrdiff_t>(added), static_cast<std::ptrdiff_t>(text));
  for (const auto& item : items) menu.ownText += item->text.size();
  position = std::min(position, menu.items.size());
  menu.items.insert(menu.items.begin() + static_cast<std::ptrdiff_t>(position), items.begin(),
                    items.end());
}

std::shared_ptr<MenuNode> removeItemAt(MenuNode& menu, std::size_t position) {
  // This copy keeps the node alive once the menu's own pointer is erased. The position is not
  // checked here.
  std::shared_ptr<MenuNode> removed = menu.items[position];
  menu.items.erase(menu.items.begin() + static_cast<std::ptrdiff_t>(position));
  auto& holders = removed->holders;
  auto mine =
      std::find_if(holders.begin(), holders.end(),
                   [&](const std::weak_ptr<MenuNode>& weak) { return weak.lock().get() == &menu; });
  // Drops one link only, so menus in other trees that hold the node keep theirs.
  if (mine != holders.end()) holders.erase(mine);
  // The removed node keeps its own totals, as its subtree is intact and may be inserted again.
  countAbove(menu, -static_cast<std::ptrdiff_t>(1 + removed->entries),
             -static_cast<std::ptrdiff_t>(textOf(*removed)));
  menu.ownText -= removed->text.size();
  return removed;
}

// Counts bytes, not characters; exactly 1024 still passes.
Result<void> checkTextLength(std::string_view text, std::string_view what) {
  if (text.size() <= kMaxMenuTextBytes) return {};
  return makeError(std::string(what) + " is " + std::to_string(text.size()) +
                   " bytes, over the limit of " + std::to_string(kMaxMenuTextBytes) + " bytes");
}

Result<void> checkMenuText(const MenuNode& node, std::string_view text) {
  if (auto length = checkTextLength(text, "the text"); !length) return length;
  // Text that does not grow cannot break a total, and returning here keeps the unsigned
  // subtraction below from wrapping.
  if (text.size() <= node.text.size()) return {};
  const std::size_t growth = text.size() - node.text.size();
  for (const auto& weak : node.holders)
    if (auto holder = weak.lock(); holder && holder->ownText + growth > kMaxMenuOwnTextBytes)
      return tooMuchOwnText();
  // The node's text counts in every tree above it, once in each.
  for (const MenuNode* above : nodeAndAbove(node))
    if (above != &node && isTopmost(*above) && above->textBelow + growth > kMaxMenuTreeTextBytes)
      return tooMuchText();
  return {};
}

// Checks no limits itself.
void setMenuText(MenuNode& node, std::string text) {
  // Worked out before the move, after which the size of `text` is unspecified. Going from 10 bytes
  // to 4 gives -6, which the unsigned additions below subtract.
  const auto change =
      static_cast<std::ptrdiff_t>(text.size()) - static_cast<std::ptrdiff_t>(node.text.size());
  node.text = std::move(text);
  for (const auto& weak : node.holders)
    if (auto holder = weak.lock()) holder->ownText += static_cast<std::size_t>(change);
  // The node is skipped because textBelow leaves out a node's own text.
  for (MenuNode* above : nodeAndAbove(node))
    if (above != &node) above->textBelow += static_cast<std::size_t>(change);
}

// Keeps the menu's order, so positions in the result match those in `items`.
std::vector<MenuEntry> snapshotItems(const MenuNode& menu) {
  std::vector<MenuEntry> entries;
  entries.reserve(menu.items.size());
  for (const auto& item : menu.items) entries.push_back(snapshotEntry(*item));
  return entries;
}

}  // namespace corvane
