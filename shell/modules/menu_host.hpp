#pragma once
// Shows the menus pages build: pop-ups and window menu bars. It turns a menu into the snapshot a
// backend shows, and a native activation into what the item means: a predefined item does its
// own thing, a check item flips, and every other item tells the page with the event
// "corvane://menu" {id, rid}. UI thread only.

#include <map>
#include <memory>
#include <string>

#include "resources/menu_model.hpp"
#include "shell/modules/event_hub.hpp"
#include "shell/seam/backend.hpp"

namespace corvane {

inline constexpr const char* kMenuEvent = "corvane://menu";

class MenuHost {
 public:
  MenuHost(Backend& backend, EventHub& events) : backend_(backend), events_(events) {}

  Result<void> popup(const std::string& windowLabel, const MenuNode& menu, MenuPlacement at);
  // Returns the menu the window had before (null when none).
  Result<std::shared_ptr<MenuNode>> setWindowMenu(const std::string& windowLabel,
                                                  std::shared_ptr<MenuNode> menu);
  // Shows the window's menu bar again after its menu changed; nothing when it has none.
  void refresh(const std::string& windowLabel);
  // A new document: the old page's menu bar goes with it.
  void forgetWindow(const std::string& windowLabel);

 private:
  using Reachable = std::map<ResourceId, std::weak_ptr<MenuNode>>;

  MenuActivated activation(const std::string& windowLabel, const MenuNode& menu);
  void activated(const std::string& windowLabel, const Reachable& nodes, ResourceId rid);
  void runPredefined(const std::string& windowLabel, PredefinedItem item);

  Backend& backend_;
  EventHub& events_;
  std::map<std::string, std::shared_ptr<MenuNode>> windowMenus_;
};

}  // namespace corvane
