#include "menu_model.hpp"

#include <array>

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

Result<void> checkCanHold(const MenuNode& menu, const MenuNode& item) {
  if (!menu.holdsItems())
    return makeError("a " + std::string(kindName(menu.kind)) + " holds no items");
  if (item.kind == MenuKind::Menu)
    return makeError("a Menu cannot go into another menu; use a Submenu");
  if (contains(item, menu)) return makeError("a menu cannot go into itself");
  return {};
}

std::vector<MenuEntry> snapshotItems(const MenuNode& menu) {
  std::vector<MenuEntry> entries;
  entries.reserve(menu.items.size());
  for (const auto& item : menu.items) entries.push_back(snapshot(*item));
  return entries;
}

}  // namespace corvane
