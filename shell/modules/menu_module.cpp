#include <functional>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

#include "shell/modules/builtin_modules.hpp"
#include "shell/modules/menu_commands.hpp"
#include "shell/modules/menu_host.hpp"

namespace corvane {
namespace {

// A command's work on the caller's menu nodes.
using MenuRun = std::function<CommandResult(MenuWork&, const CommandCall&)>;

Result<MenuPlacement> placementArg(const CommandCall& call) {
  auto at = call.args.find("at");
  if (at == call.args.end() || at->is_null()) return MenuPlacement{};
  if (at->is_object()) {
    auto x = at->find("x");
    auto y = at->find("y");
    if (x != at->end() && y != at->end() && x->is_number() && y->is_number())
      return MenuPlacement{x->get<double>(), y->get<double>()};
  }
  return invalidArgs(call, "at", "expected an object {x, y} of numbers");
}

// A page's menus belong to its own window, and only show there: "window", when given, must be
// the caller's.
Result<void> ownWindowArg(const CommandCall& call, const char* refusal) {
  auto window = optionalStringArg(call, "window");
  if (!window) return window.error();
  if (*window && **window != call.windowLabel) return invalidArgs(call, "window", refusal);
  return {};
}

CommandResult newMenuNode(MenuWork& work, const CommandCall& call) {
  auto kind = stringArg(call, "kind");
  if (!kind) return kind.error();
  // The kind is an argument of its own here; inside "options" an item's kind is part of those.
  if (!kindFromName(*kind)) return invalidArgs(call, "kind", unknownMenuKind(*kind));
  return createMenuNode(work, call, *kind, call.args.value("options", nlohmann::json()));
}

MenuRun popup(MenuHost& menus) {
  return [&menus](MenuWork& work, const CommandCall& call) -> CommandResult {
    auto target = menuArg(work, call);
    if (!target) return target.error();
    if (auto own = ownWindowArg(call, "a menu pops up only over its own window"); !own)
      return own.error();
    auto at = placementArg(call);
    if (!at) return at.error();
    if (auto shown = menus.popup(call.windowLabel, **target, *at); !shown) return shown.error();
    return nullptr;
  };
}

// Answers the menu the window had before, or null.
MenuRun setAsWindowMenu(MenuHost& menus) {
  return [&menus](MenuWork& work, const CommandCall& call) -> CommandResult {
    auto target = menuNodeArg(work, call);
    if (!target) return target.error();
    if ((*target)->kind != MenuKind::Menu)
      return invalidArgs(call, "rid", "only a Menu can be a window's menu bar");
    if (auto own = ownWindowArg(call, "a page sets only its own window's menu bar"); !own)
      return own.error();
    auto previous = menus.setWindowMenu(call.windowLabel, *target);
    if (!previous) return previous.error();
    return *previous ? describeMenuNode(**previous) : nlohmann::json();
  };
}

MenuRun unsupported(const char* name) {
  return [name](MenuWork&, const CommandCall&) -> CommandResult {
    return makeError(std::string(name) + " is not supported on this platform");
  };
}

// A property and the kinds that have it.
struct Property {
  const char* what;
  bool (*has)(MenuKind);
};
constexpr Property kText{"text", [](MenuKind kind) { return kind != MenuKind::Menu; }};
constexpr Property kEnabled{"enabled state", [](MenuKind kind) { return kind != MenuKind::Menu; }};
constexpr Property kChecked{"checked state", [](MenuKind kind) { return kind == MenuKind::Check; }};
constexpr Property kIcon{"icon", [](MenuKind kind) { return kind == MenuKind::Icon; }};
constexpr Property kAccelerator{"accelerator", [](MenuKind kind) {
                                  return kind == MenuKind::MenuItem || kind == MenuKind::Check ||
                                         kind == MenuKind::Icon || kind == MenuKind::Predefined;
                                }};

Result<void> require(const CommandCall& call, const MenuNode& node, const Property& property) {
  if (property.has(node.kind)) return {};
  return invalidArgs(call, "rid",
                     "a " + std::string(kindName(node.kind)) + " has no " + property.what);
}

// A getter: the field of the node named by "rid", if its kind has the property.
template <typename Value>
MenuRun getter(const Property& property, Value MenuNode::*field) {
  return [&property, field](MenuWork& work, const CommandCall& call) -> CommandResult {
    auto target = menuNodeArg(work, call);
    if (!target) return target.error();
    if (auto ok = require(call, **target, property); !ok) return ok.error();
    return nlohmann::json((**target).*field);
  };
}

// How a setter reads its argument, and how it puts the value read on the node.
template <typename Value>
using ReadArg = Result<Value> (*)(const CommandCall& call, std::string_view key);
template <typename Value>
using PutValue = Result<void> (*)(MenuWork& work, const CommandCall& call, MenuNode& node,
                                  Value value);

// Which refusal a page hears first when both the node's kind and the argument are wrong: setters
// read the value first, but the icon's setter has always named the kind first, and pages may
// rely on the text they get.
enum class KindCheck { AfterValue, BeforeValue };

// A setter: the node named by "rid", the argument `key` as `read` reads it, a check that the
// node's kind has the property, then `put` sets the value.
template <typename Value>
MenuRun setter(const char* key, const Property& property, ReadArg<Value> read,
               PutValue<std::type_identity_t<Value>> put, KindCheck check = KindCheck::AfterValue) {
  return
      [key, &property, read, put, check](MenuWork& work, const CommandCall& call) -> CommandResult {
        auto target = menuNodeArg(work, call);
        if (!target) return target.error();
        auto kindHasIt = [&] { return require(call, **target, property); };
        if (check == KindCheck::BeforeValue)
          if (auto ok = kindHasIt(); !ok) return ok.error();
        auto value = read(call, key);
        if (!value) return value.error();
        if (check == KindCheck::AfterValue)
          if (auto ok = kindHasIt(); !ok) return ok.error();
        if (auto ok = put(work, call, **target, std::move(*value)); !ok) return ok.error();
        work.changed = MenuChange{MenuChange::Kind::Node, *target, 0, 0, nullptr};
        return nullptr;
      };
}

// The plain properties take the value as it was read.
template <typename Value, Value MenuNode::*field>
Result<void> assign(MenuWork&, const CommandCall&, MenuNode& node, Value value) {
  node.*field = std::move(value);
  return {};
}

// A new text must fit the text's own limit, every tree the node is in, and the window's menu bytes.
Result<void> putText(MenuWork& work, const CommandCall& call, MenuNode& node, std::string text) {
  if (auto fits = checkMenuText(node, text); !fits)
    return invalidArgs(call, "text", fits.error().message);
  if (auto charged =
          work.resources.chargeMenuNode(call.windowLabel, node, menuNodeBytes(text, node.id));
      !charged)
    return invalidArgs(call, "text", charged.error().message);
  setMenuText(node, std::move(text));
  return {};
}

// Null takes the node's accelerator away.
Result<void> putAccelerator(MenuWork&, const CommandCall& call, MenuNode& node,
                            std::optional<std::string> text) {
  if (!text) {
    node.accelerator.reset();
    return {};
  }
  auto parsed = acceleratorFrom(call, "accelerator", *text);
  if (!parsed) return parsed.error();
  node.accelerator = *parsed;
  return {};
}

// Null takes the node's icon away.
Result<void> putIcon(MenuWork& work, const CommandCall& call, MenuNode& node, nlohmann::json icon) {
  if (icon.is_null()) {
    node.icon.reset();
    return {};
  }
  auto image = menuIconFrom(work, call, "icon", icon, "expected an image's resource id or null");
  if (!image) return image.error();
  node.icon = *image;
  return {};
}

}  // namespace

Module menuModule(const ModuleServices& services) {
  ResourceTable& resources = services.resources;
  MenuHost& menus = services.menus;
  Module module{"menu", std::nullopt, {}};
  // Every command runs on the UI thread: menus are shown by the toolkit there. What a command
  // changed in a menu goes to the window's menu bar, which shows it if the menu is in the bar.
  auto add = [&](const char* name, MenuRun run) {
    module.commands.emplace(
        name, Command{CommandThread::Ui,
                      [&resources, &menus, run](const CommandCall& call) -> CommandResult {
                        MenuWork work{resources, menus, std::nullopt};
                        CommandResult result = run(work, call);
                        if (result && work.changed) menus.changed(call.windowLabel, *work.changed);
                        return result;
                      }});
  };
  add("new", newMenuNode);
  add("create_default", createDefaultMenu);

  add("append", appendMenuItems);
  add("prepend", prependMenuItems);
  add("insert", insertMenuItems);
  add("remove", removeMenuItem);
  add("remove_at", removeMenuItemAt);
  add("items", listMenuItems);
  add("get", getMenuItem);

  add("popup", popup(menus));
  add("set_as_window_menu", setAsWindowMenu(menus));
  for (const char* name :
       {"set_as_app_menu", "set_as_help_menu_for_nsapp", "set_as_windows_menu_for_nsapp"})
    add(name, unsupported(name));

  add("text", getter(kText, &MenuNode::text));
  add("is_enabled", getter(kEnabled, &MenuNode::enabled));
  add("is_checked", getter(kChecked, &MenuNode::checked));

  add("set_text", setter("text", kText, stringArg, putText));
  add("set_enabled", setter("enabled", kEnabled, boolArg, assign<bool, &MenuNode::enabled>));
  add("set_checked", setter("checked", kChecked, boolArg, assign<bool, &MenuNode::checked>));
  add("set_accelerator", setter("accelerator", kAccelerator, optionalStringArg, putAccelerator));
  add("set_icon", setter("icon", kIcon, anyArg, putIcon, KindCheck::BeforeValue));
  return module;
}

}  // namespace corvane
