#include "shell/modules/menu_host.hpp"

#include <algorithm>
#include <optional>
#include <unordered_map>
#include <vector>

#include "support/log.hpp"
#include "support/ui_thread.hpp"

namespace corvane {
namespace {

using Reachable = std::map<ResourceId, std::weak_ptr<MenuNode>>;

void collect(const MenuNode& menu, Reachable& nodes) {
  for (const auto& item : menu.items) {
    nodes.emplace(item->rid, item);
    collect(*item, nodes);
  }
}

void forget(const MenuNode& node, Reachable& nodes) {
  nodes.erase(node.rid);
  for (const auto& item : node.items) forget(*item, nodes);
}

std::shared_ptr<Reachable> reachable(const MenuNode& menu) {
  auto nodes = std::make_shared<Reachable>();
  collect(menu, *nodes);
  return nodes;
}

// The way from `bar` down to `node`: the position of each node on it in its menu's items, the
// node's own last (empty for the bar itself); nothing when the node is not in the bar's tree. A
// node is in a tree at most once, so there is one way at most; the climb visits each menu above
// the node once.
std::optional<std::vector<std::size_t>> pathTo(const MenuNode& bar, const MenuNode& node) {
  std::unordered_map<const MenuNode*, const MenuNode*> cameFrom{{&node, nullptr}};
  std::vector<const MenuNode*> pending{&node};
  bool found = &node == &bar;
  while (!pending.empty() && !found) {
    const MenuNode* at = pending.back();
    pending.pop_back();
    for (const auto& weak : at->holders) {
      auto holder = weak.lock();
      if (!holder || !cameFrom.emplace(holder.get(), at).second) continue;
      if (holder.get() == &bar) found = true;
      pending.push_back(holder.get());
    }
  }
  if (!found) return std::nullopt;
  // Each menu climbed to remembers the item it was climbed from: from the bar down, a chain of
  // items to the node.
  std::vector<std::size_t> path;
  for (const MenuNode* holder = &bar; holder != &node;) {
    const MenuNode* child = cameFrom.at(holder);
    const auto& items = holder->items;
    const auto at = std::find_if(items.begin(), items.end(),
                                 [&](const auto& item) { return item.get() == child; });
    path.push_back(static_cast<std::size_t>(at - items.begin()));
    holder = child;
  }
  return path;
}

}  // namespace

MenuActivated MenuHost::activation(const std::string& windowLabel,
                                   std::shared_ptr<const Reachable> nodes) {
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
      // Not from inside the native menu's own activation: the bar changes on a later turn.
      backend_.postToUi([this, windowLabel, weak = std::weak_ptr<const MenuNode>(node)] {
        if (auto toggled = weak.lock())
          changed(windowLabel, MenuChange{MenuChange::Kind::Node, toggled, 0, 0, nullptr});
      });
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
  if (!done) logLine("menu item failed: " + done.error().message);
}

Result<void> MenuHost::popup(const std::string& windowLabel, const MenuNode& menu,
                             MenuPlacement at) {
  assertUiThread("MenuHost::popup");
  // The items as they are now: the native menu shows this snapshot even if the page changes the
  // menu while it is open.
  return backend_.popupMenu(windowLabel, snapshotItems(menu), at,
                            activation(windowLabel, reachable(menu)));
}

Result<std::shared_ptr<MenuNode>> MenuHost::setWindowMenu(const std::string& windowLabel,
                                                          std::shared_ptr<MenuNode> menu) {
  assertUiThread("MenuHost::setWindowMenu");
  // The bar it is already: every change to it has been shown (changed), nothing to build.
  if (auto found = windowMenus_.find(windowLabel);
      found != windowMenus_.end() && found->second.menu == menu)
    return menu;
  // The bar's nodes follow the changes shown on it (changed), as its native entries do.
  auto nodes = reachable(*menu);
  auto shown =
      backend_.setWindowMenu(windowLabel, snapshotItems(*menu), activation(windowLabel, nodes));
  if (!shown) return shown.error();
  Bar& slot = windowMenus_[windowLabel];
  std::shared_ptr<MenuNode> previous = std::move(slot.menu);
  slot = Bar{std::move(menu), std::move(nodes)};
  return previous;
}

void MenuHost::changed(const std::string& windowLabel, const MenuChange& change) {
  assertUiThread("MenuHost::changed");
  auto found = windowMenus_.find(windowLabel);
  if (found == windowMenus_.end() || !change.node) return;
  const Bar& bar = found->second;
  auto path = pathTo(*bar.menu, *change.node);
  if (!path) return;
  MenuBarUpdate shown;
  switch (change.kind) {
    case MenuChange::Kind::Node:
      // The bar itself shows nothing of its own.
      if (path->empty()) return;
      shown.kind = MenuBarUpdate::Kind::Change;
      shown.position = path->back();
      path->pop_back();
      shown.entries.push_back(snapshotOwn(*change.node));
      break;
    case MenuChange::Kind::Inserted: {
      shown.kind = MenuBarUpdate::Kind::Insert;
      shown.position = change.position;
      const auto& items = change.node->items;
      const std::size_t end = std::min(items.size(), change.position + change.count);
      for (std::size_t at = change.position; at < end; ++at) {
        shown.entries.push_back(snapshotEntry(*items[at]));
        bar.nodes->emplace(items[at]->rid, items[at]);
        collect(*items[at], *bar.nodes);
      }
      break;
    }
    case MenuChange::Kind::Removed:
      shown.kind = MenuBarUpdate::Kind::Remove;
      shown.position = change.position;
      if (change.removed) forget(*change.removed, *bar.nodes);
      break;
  }
  shown.menu = std::move(*path);
  update(windowLabel, shown);
}

void MenuHost::update(const std::string& windowLabel, const MenuBarUpdate& update) {
  if (auto shown = backend_.updateWindowMenu(windowLabel, update); !shown)
    logLine("menu bar not updated: " + shown.error().message);
}

std::uint32_t MenuHost::iconSize(const std::string& windowLabel) const {
  return backend_.menuIconSize(windowLabel);
}

void MenuHost::forgetWindow(const std::string& windowLabel) {
  if (windowMenus_.erase(windowLabel) == 0) return;
  if (auto removed = backend_.setWindowMenu(windowLabel, std::nullopt, [](ResourceId) {}); !removed)
    logLine("menu bar not removed: " + removed.error().message);
}

}  // namespace corvane
