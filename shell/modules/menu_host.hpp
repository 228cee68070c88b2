#pragma once
// Shows the menus pages build: pop-ups and window menu bars. It turns a menu into the snapshot a
// backend shows, and a native activation into what the item means: a predefined item does its
// own thing, a check item flips, and every other item tells the page with the event
// "corvane://menu" {id, rid}. UI thread only.

#include <cstdint>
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
  // Shows a change to a menu on the window's menu bar when the change is in the bar's tree: the
  // one entry that changed, or the items that went in or out, and nothing else of the bar.
  // Changes elsewhere leave the bar alone.
  void changed(const std::string& windowLabel, const MenuChange& change);
  // A new document: the old page's menu bar goes with it.
  void forgetWindow(const std::string& windowLabel);
  // The side, in pixels, of the square the window's menus show an item's picture in.
  std::uint32_t iconSize(const std::string& windowLabel) const;

 private:
  using Reachable = std::map<ResourceId, std::weak_ptr<MenuNode>>;
  // A window's menu bar and the nodes its entries stand for, kept as the bar changes.
  struct Bar {
    std::shared_ptr<MenuNode> menu;
    std::shared_ptr<Reachable> nodes;
  };

  MenuActivated activation(const std::string& windowLabel, std::shared_ptr<const Reachable> nodes);
  void activated(const std::string& windowLabel, const Reachable& nodes, ResourceId rid);
  void runPredefined(const std::string& windowLabel, PredefinedItem item);
  void update(const std::string& windowLabel, const MenuBarUpdate& update);

  Backend& backend_;
  EventHub& events_;
  std::map<std::string, Bar> windowMenus_;
};

}  // namespace corvane
