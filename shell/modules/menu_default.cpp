#include "shell/modules/menu_commands.hpp"

#include <utility>

namespace corvane {
namespace {

// What a desktop window's menu bar usually offers; the page may change it like any other menu.
nlohmann::json defaultMenuOptions() {
  auto predefined = [](const char* item) {
    return nlohmann::json{{"kind", "Predefined"}, {"item", item}};
  };
  auto submenu = [](const char* text, nlohmann::json items) {
    return nlohmann::json{{"kind", "Submenu"}, {"text", text}, {"items", std::move(items)}};
  };
  return {{"items",
           {submenu("File", {predefined("CloseWindow"), predefined("Quit")}),
            submenu("Edit", {predefined("Undo"), predefined("Redo"), predefined("Separator"),
                             predefined("Cut"), predefined("Copy"), predefined("Paste"),
                             predefined("SelectAll")}),
            submenu("Window", {predefined("Minimize"), predefined("Maximize")})}}};
}

}  // namespace

CommandResult createDefaultMenu(MenuWork& work, const CommandCall& call) {
  return createMenuNode(work, call, "Menu", defaultMenuOptions());
}

}  // namespace corvane
