#include "shell/modules/menu_host.hpp"

#include <cstdio>

#include "support/ui_thread.hpp"

namespace corvane {
namespace {

void collect(const MenuNode& menu, std::map<ResourceId, std::weak_ptr<MenuNode>>& nodes) {
  for (const auto& item : menu.items) {
    nodes.emplace(item->rid, item);
    collect(*item, nodes);
  }
}

}  // namespace

MenuActivated MenuHost::activation(const std::string& windowLabel, const MenuNode& menu) {
  // The items as they are now: the native menu shows this snapshot even if the page changes the
  // menu while it is open.
  auto nodes = std::make_shared<Reachable>();
  collect(menu, *nodes);
  return [this, windowLabel, nodes](ResourceId rid) { activated(windowLabel, *nodes, rid); };
}

void MenuHost::activated(const std::string& windowLabel, const Reachable& nodes, ResourceId rid) {
  assertUiThread("MenuHost::activated");
  auto found = nodes.find(rid);
  if (found == nodes.end()) return;
  std::shared_ptr<MenuNode> node = found->second.lock();
  if (!node || !node->enabled) return;
  switch (node->kind) {
    case MenuKind::Predefined:
      return runPredefined(windowLabel, node->predefined);
    case MenuKind::Check:
      node->checked = !node->checked;
      // Not from inside the native menu's own activation: the bar is rebuilt on a later turn.
      backend_.postToUi([this, windowLabel] { refresh(windowLabel); });
      break;
    case MenuKind::MenuItem:
    case MenuKind::Icon:
      break;
    case MenuKind::Menu:
    case MenuKind::Submenu:
      return;
  }
  // Each window holds one web view, which carries the window's label.
  events_.emitTo(windowLabel, kMenuEvent, {{"id", node->id}, {"rid", node->rid}});
}

void MenuHost::runPredefined(const std::string& windowLabel, PredefinedItem item) {
  static constexpr std::pair<PredefinedItem, WindowAction> kWindow[] = {
      {PredefinedItem::Minimize, WindowAction::Minimize},
      {PredefinedItem::Maximize, WindowAction::ToggleMaximize},
      {PredefinedItem::CloseWindow, WindowAction::Close},
  };
  if (item == PredefinedItem::Quit) return backend_.endLoop(0);
  Result<void> done;
  if (const auto command = editingCommandOf(item))
    done = backend_.editingCommand(windowLabel, *command);
  for (const auto& [predefined, action] : kWindow)
    if (predefined == item) done = backend_.windowAction(windowLabel, action);
  // Nobody waits for a menu's outcome; the failure is worth a line all the same.
  if (!done) std::fprintf(stderr, "menu item failed: %s\n", done.error().message.c_str());
}

Result<void> MenuHost::popup(const std::string& windowLabel, const MenuNode& menu,
                             MenuPlacement at) {
  assertUiThread("MenuHost::popup");
  return backend_.popupMenu(windowLabel, snapshotItems(menu), at, activation(windowLabel, menu));
}

Result<std::shared_ptr<MenuNode>> MenuHost::setWindowMenu(const std::string& windowLabel,
                                                          std::shared_ptr<MenuNode> menu) {
  assertUiThread("MenuHost::setWindowMenu");
  auto shown =
      backend_.setWindowMenu(windowLabel, snapshotItems(*menu), activation(windowLabel, *menu));
  if (!shown) return shown.error();
  std::shared_ptr<MenuNode>& slot = windowMenus_[windowLabel];
  std::shared_ptr<MenuNode> previous = std::move(slot);
  slot = std::move(menu);
  return previous;
}

void MenuHost::refresh(const std::string& windowLabel) {
  auto found = windowMenus_.find(windowLabel);
  if (found == windowMenus_.end()) return;
  const MenuNode& menu = *found->second;
  if (auto shown =
          backend_.setWindowMenu(windowLabel, snapshotItems(menu), activation(windowLabel, menu));
      !shown)
    std::fprintf(stderr, "menu bar not updated: %s\n", shown.error().message.c_str());
}

void MenuHost::forgetWindow(const std::string& windowLabel) {
  if (windowMenus_.erase(windowLabel) == 0) return;
  if (auto removed = backend_.setWindowMenu(windowLabel, std::nullopt, [](ResourceId) {}); !removed)
    std::fprintf(stderr, "menu bar not removed: %s\n", removed.error().message.c_str());
}

}  // namespace corvane
