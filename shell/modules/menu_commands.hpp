#pragma once
// What the menu module's files share: finding the nodes a page names, making nodes from the
// options a page gives, and the commands the module's table registers. Every command takes the
// MenuWork of its call; all of them run on the UI thread.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "resources/resource_table.hpp"
#include "shell/bridge/command.hpp"
#include "shell/modules/menu_host.hpp"

namespace corvane {

using MenuNodePtr = std::shared_ptr<MenuNode>;

// What a menu command works with: the resource table that holds the caller's nodes, the host
// that shows them, and what the command changed in a menu, for the window's menu bar.
struct MenuWork {
  ResourceTable& resources;
  MenuHost& menus;
  std::optional<MenuChange> changed;
};

// How the page sees a node it gets back: [rid, kind].
nlohmann::json describeMenuNode(const MenuNode& node);

// The caller's node named by `key`.
Result<MenuNodePtr> menuNodeArg(MenuWork& work, const CommandCall& call,
                                std::string_view key = "rid");
// The caller's menu or submenu named by "rid".
Result<MenuNodePtr> menuArg(MenuWork& work, const CommandCall& call);

// A new node of `kind` from the page's "options", with its items, in the caller's window; the
// page gets [rid, id] back.
CommandResult createMenuNode(MenuWork& work, const CommandCall& call, const std::string& kind,
                             const nlohmann::json& options);
// "unknown kind `<kind>`, expected Menu, Submenu, MenuItem, Check, Icon or Predefined"
std::string unknownMenuKind(const std::string& kind);
// Items as the page names them: an id it holds, an object {kind, ...options} for a new one, or a
// list of these; inserted into `menu` at `position` (at most its end) in order, which is the
// change `work` reports. A refusal names `key`.
Result<void> addMenuItems(MenuWork& work, const CommandCall& call, std::string_view key,
                          MenuNode& menu, const nlohmann::json& items, std::size_t position);
// An accelerator's text as the page wrote it; a refusal names `key`.
Result<Accelerator> acceleratorFrom(const CommandCall& call, std::string_view key,
                                    const std::string& text);
// A picture the page names by its id, for an icon: its pixels at the size the window's menus show
// them, copied (and counted in the window's picture bytes) when that is smaller than the picture.
// `expected` is the refusal when `rid` is no id.
Result<std::shared_ptr<ImageData>> menuIconFrom(MenuWork& work, const CommandCall& call,
                                                std::string_view key, const nlohmann::json& rid,
                                                const char* expected);

// Editing a menu's items (menu_tree.cpp).
CommandResult appendMenuItems(MenuWork& work, const CommandCall& call);
CommandResult prependMenuItems(MenuWork& work, const CommandCall& call);
CommandResult insertMenuItems(MenuWork& work, const CommandCall& call);
CommandResult removeMenuItem(MenuWork& work, const CommandCall& call);
CommandResult removeMenuItemAt(MenuWork& work, const CommandCall& call);
CommandResult listMenuItems(MenuWork& work, const CommandCall& call);
CommandResult getMenuItem(MenuWork& work, const CommandCall& call);

// The menu bar a desktop window usually has (menu_default.cpp).
CommandResult createDefaultMenu(MenuWork& work, const CommandCall& call);

}  // namespace corvane
