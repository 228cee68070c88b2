#pragma once
// What the menu module's files share: finding the nodes a page names, making nodes from the
// options a page gives, and the commands the module's table registers. Every command takes the
// resource table that holds the caller's menu nodes; all of them run on the UI thread.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "resources/resource_table.hpp"
#include "shell/bridge/command.hpp"

namespace corvane {

using MenuNodePtr = std::shared_ptr<MenuNode>;

// How the page sees a node it gets back: [rid, kind].
nlohmann::json describeMenuNode(const MenuNode& node);

// The caller's node named by `key`.
Result<MenuNodePtr> menuNodeArg(ResourceTable& resources, const CommandCall& call,
                                std::string_view key = "rid");
// The caller's menu or submenu named by "rid".
Result<MenuNodePtr> menuArg(ResourceTable& resources, const CommandCall& call);

// A new node of `kind` from the page's "options", with its items, in the caller's window; the
// page gets [rid, id] back.
CommandResult createMenuNode(ResourceTable& resources, const CommandCall& call,
                             const std::string& kind, const nlohmann::json& options);
// "unknown kind `<kind>`, expected Menu, Submenu, MenuItem, Check, Icon or Predefined"
std::string unknownMenuKind(const std::string& kind);
// Items as the page names them: an id it holds, an object {kind, ...options} for a new one, or a
// list of these; inserted into `menu` at `position` in order. A refusal names `key`.
Result<void> addMenuItems(ResourceTable& resources, const CommandCall& call, std::string_view key,
                          MenuNode& menu, const nlohmann::json& items, std::size_t position);
// An accelerator's text as the page wrote it; a refusal names `key`.
Result<Accelerator> acceleratorFrom(const CommandCall& call, std::string_view key,
                                    const std::string& text);
// A picture the page names by its id, for an icon; `expected` is the refusal when `rid` is no id.
Result<std::shared_ptr<ImageData>> menuIconFrom(ResourceTable& resources, const CommandCall& call,
                                                std::string_view key, const nlohmann::json& rid,
                                                const char* expected);

// Editing a menu's items (menu_tree.cpp).
CommandResult appendMenuItems(ResourceTable& resources, const CommandCall& call);
CommandResult prependMenuItems(ResourceTable& resources, const CommandCall& call);
CommandResult insertMenuItems(ResourceTable& resources, const CommandCall& call);
CommandResult removeMenuItem(ResourceTable& resources, const CommandCall& call);
CommandResult removeMenuItemAt(ResourceTable& resources, const CommandCall& call);
CommandResult listMenuItems(ResourceTable& resources, const CommandCall& call);
CommandResult getMenuItem(ResourceTable& resources, const CommandCall& call);

// The menu bar a desktop window usually has (menu_default.cpp).
CommandResult createDefaultMenu(ResourceTable& resources, const CommandCall& call);

}  // namespace corvane
