/*
 * Lets page scripts build, change and show menus through named commands. A command finds its node
 * by resource id in the caller's window through MenuCommands, which also turns the page's JSON
 * options into new nodes. Menus hold shared pointers to their items, so adding an item by its id
 * puts that same node in the menu. menuModule wraps the handlers so that a command registered as
 * changing, once it succeeds, has the MenuHost refresh the window's menu bar.
 */
#include <algorithm>

#include "builtin_modules.hpp"
#include "shell/menu_host.hpp"

namespace corvane {
namespace {

using NodePtr = std::shared_ptr<MenuNode>;

// The pair [resource id, kind name] by which remove_at, items, get and set_as_window_menu name a
// node to the page. The creating commands answer with createdAnswer's pair, [resource id, id],
// instead.
nlohmann::json describe(const MenuNode& node) {
  return nlohmann::json::array({node.rid, kindName(node.kind)});
}

// What a desktop window's menu bar usually offers; the page may change it like any other menu.
nlohmann::json defaultMenuOptions() {
  auto predefined = [](const char* item) {
    return nlohmann::json{{"kind", "Predefined"}, {"item", item}};
  };
  auto submenu = [](const char* text, nlohmann::json items) {
    return nlohmann::json{{"kind", "Submenu"}, {"text", text}, {"items", std::move(items)}};
  };
  // The JSON library makes an object of a braced list whose elements are pairs led by a string,
  // and an array of other lists. The item lists here hold objects, so they become the arrays that
  // addItems walks.
  return {{"items",
           {submenu("File", {predefined("CloseWindow"), predefined("Quit")}),
            submenu("Edit", {predefined("Undo"), predefined("Redo"), predefined("Separator"),
                             predefined("Cut"), predefined("Copy"), predefined("Paste"),
                             predefined("SelectAll")}),
            submenu("Window", {predefined("Minimize"), predefined("Maximize")})}}};
}

// Wraps the parser's message so that it names the argument it came from: "accelerator" for the
// setter, but the key of the whole options value when a node is being created.
Result<Accelerator> acceleratorFrom(const CommandCall& call, std::string_view key,
                                    const std::string& text) {
  auto parsed = parseAccelerator(text);
  if (!parsed) return invalidArgs(call, key, parsed.error().message);
  return parsed;
}

// Holds just a reference to the resource table, so the copies kept in the command handlers work on
// one table, which must outlive them. The methods can be const although they add and close
// resources, because the table is reached through that reference.
class MenuCommands {
 public:
  explicit MenuCommands(ResourceTable& resources) : resources_(resources) {}

  // The lookup uses the caller's window label together with the id. The key can be changed because
  // remove reads a second node from "item", and an error should name the argument that was wrong.
  Result<NodePtr> node(const CommandCall& call, std::string_view key = "rid") const {
    auto rid = unsignedArg(call, key);
    if (!rid) return rid.error();
    auto found = resources_.menuNode(call.windowLabel, *rid);
    if (!found) return invalidArgs(call, key, found.error().message);
    return found;
  }

  // A menu or submenu named by "rid".
  Result<NodePtr> menu(const CommandCall& call) const {
    auto found = node(call);
    if (!found) return found;
    if (!(*found)->holdsItems())
      return invalidArgs(
          call, "rid", "a " + std::string(kindName((*found)->kind)) + " is not a menu or submenu");
    return found;
  }

  // A new node of `kind` from the page's options, with its items, in the caller's window.
  Result<NodePtr> create(const CommandCall& call, std::string_view key, const std::string& kind,
                         const nlohmann::json& options) const {
    auto parsed = kindFromName(kind);
    if (!parsed)
      return invalidArgs(call, key,
                         "unknown kind `" + kind +
                             "`, expected Menu, Submenu, MenuItem, Check, Icon or Predefined");
    // Null stands for "no options": `new` passes it when the page leaves them out.
    if (!options.is_null() && !options.is_object())
      return invalidArgs(call, key, "the options must be an object");
    auto node = std::make_shared<MenuNode>();
    node->kind = *parsed;
    // Options are applied before the node enters the table, so a bad one fails with no resource of
    // this node to take back.
    if (auto ok = applyOptions(call, key, *node, options); !ok) return ok.error();
    const ResourceId rid = resources_.add(call.windowLabel, node);
    // The page's own id wins. A missing or empty one is replaced by the resource id in decimal, so
    // resource 7 gets the id "7"; this has to wait until the table has given out the number.
    if (node->id.empty()) node->id = std::to_string(rid);
    if (options.is_object() && options.contains("items")) {
      // Nested objects come back into create through itemFrom, so a whole menu tree is built depth
      // first. A kind that holds no items is refused here even for an empty list, since addItems
      // checks the menu before it looks at the list.
      auto added = addItems(call, key, *node, options["items"], node->items.size());
      if (!added) {
        // Just added, so it is there to close.
        static_cast<void>(resources_.close(call.windowLabel, rid));
        return added.error();
      }
    }
    return node;
  }

  // Items as the page names them: an id it holds, an object {kind, ...options} for a new one, or
  // a list of these; inserted at `position` in order.
  Result<void> addItems(const CommandCall& call, std::string_view key, MenuNode& menu,
                        const nlohmann::json& items, std::size_t position) const {
    if (!menu.holdsItems())
      return invalidArgs(call, key, "a " + std::string(kindName(menu.kind)) + " holds no items");
    // A lone item is wrapped so that one loop serves both forms: 7 becomes [7]. A null is wrapped
    // too and then refused by itemFrom.
    const nlohmann::json list = items.is_array() ? items : nlohmann::json::array({items});
    // Items are gathered here first and inserted together at the end, so an error on the third
    // leaves the menu's list as it was, without the first two.
    std::vector<NodePtr> adding;
    for (const nlohmann::json& item : list) {
      auto resolved = itemFrom(call, key, item);
      if (!resolved) return resolved.error();
      if (auto ok = checkCanHold(menu, **resolved); !ok)
        return invalidArgs(call, key, ok.error().message);
      adding.push_back(*resolved);
    }
    // Positions past the end mean "append": with 3 items, 10 becomes 3. Without the limit, the
    // iterator below would point outside the vector.
    position = std::min(position, menu.items.size());
    menu.items.insert(menu.items.begin() + static_cast<std::ptrdiff_t>(position), adding.begin(),
                      adding.end());
    return {};
  }

  // A picture the page names by its id, for an icon.
  Result<std::shared_ptr<ImageData>> image(const CommandCall& call, std::string_view key,
                                           const nlohmann::json& rid, const char* expected) const {
    // asUnsigned takes integers from 0 to 4294967295, whole doubles included. For other values
    // `expected` is the entire reason the page sees, so callers pass a full phrase.
    auto number = asUnsigned(rid);
    if (!number) return invalidArgs(call, key, expected);
    auto found = resources_.image(call.windowLabel, *number);
    if (!found) return invalidArgs(call, key, found.error().message);
    return found;
  }

 private:
  // A number names an existing node, which is used as it is. An object doubles as its own options:
  // the `kind` beside `text` or `items` picks the type, and the whole object goes to create.
  Result<NodePtr> itemFrom(const CommandCall& call, std::string_view key,
                           const nlohmann::json& item) const {
    if (auto rid = asUnsigned(item)) {
      auto found = resources_.menuNode(call.windowLabel, *rid);
      if (!found) return invalidArgs(call, key, found.error().message);
      return found;
    }
    if (item.is_object() && item.contains("kind") && item["kind"].is_string())
      return create(call, key, item["kind"].get<std::string>(), item);
    return invalidArgs(call, key, "an item is a resource id or an object with a kind");
  }

  // Copies the page's options into the node. A missing or null option leaves the node's default,
  // and names not read here are ignored; `items` is left to create. An error may leave the node
  // half filled, which is why create applies the options before anyone else holds the node.
  Result<void> applyOptions(const CommandCall& call, std::string_view key, MenuNode& node,
                            const nlohmann::json& options) const {
    // create has refused other non-objects by now, so this is null. That suits the other kinds,
    // but a Predefined item cannot be made without knowing which one.
    if (!options.is_object()) {
      if (node.kind == MenuKind::Predefined)
        return invalidArgs(call, key, "a Predefined item needs an `item`");
      return {};
    }
    // The answer has two layers: the Result fails on a wrong type, and the optional inside is
    // empty when the option is missing or null. Hence the double dereference below.
    auto text = [&](const char* name) -> Result<std::optional<std::string>> {
      auto found = options.find(name);
      if (found == options.end() || found->is_null()) return std::optional<std::string>();
      if (!found->is_string())
        return invalidArgs(call, key, std::string("`") + name + "` must be a string");
      return std::optional<std::string>(found->get<std::string>());
    };
    // Writes to `out` just when a boolean is given, so the node keeps its default otherwise.
    auto flag = [&](const char* name, bool& out) -> Result<void> {
      auto found = options.find(name);
      if (found == options.end() || found->is_null()) return {};
      if (!found->is_boolean())
        return invalidArgs(call, key, std::string("`") + name + "` must be a boolean");
      out = found->get<bool>();
      return {};
    };
    auto id = text("id");
    if (!id) return id.error();
    if (*id) node.id = **id;
    auto label = text("text");
    if (!label) return label.error();
    if (*label) node.text = **label;
    if (auto ok = flag("enabled", node.enabled); !ok) return ok;
    if (auto ok = flag("checked", node.checked); !ok) return ok;
    auto accelerator = text("accelerator");
    if (!accelerator) return accelerator.error();
    if (*accelerator) {
      auto parsed = acceleratorFrom(call, key, **accelerator);
      if (!parsed) return parsed.error();
      node.accelerator = *parsed;
    }
    if (auto icon = options.find("icon"); icon != options.end() && !icon->is_null()) {
      auto found = image(call, key, *icon, "`icon` must be an image's resource id");
      if (!found) return found.error();
      node.icon = *found;
    }
    // Comes last because it must know whether the page gave a text or accelerator of its own.
    // Those win over the predefined ones, and an empty text still counts as given, while null does
    // not.
    if (node.kind == MenuKind::Predefined) {
      auto item = text("item");
      if (!item) return item.error();
      // A missing name and an unknown one both end as an empty optional and share the message
      // below.
      auto predefined = *item ? predefinedFromName(**item) : std::nullopt;
      if (!predefined)
        return invalidArgs(call, key,
                           "`item` must name a predefined item: Separator, Copy, Cut, Paste, "
                           "SelectAll, Undo, Redo, Minimize, Maximize, CloseWindow or Quit");
      node.predefined = *predefined;
      if (!*label) node.text = predefinedText(*predefined);
      if (!*accelerator) node.accelerator = predefinedAccelerator(*predefined);
    }
    return {};
  }

  ResourceTable& resources_;
};

// Without "at", or with null, the default placement is used. {x: 10, y: 20} gives 10 and 20 as
// doubles; {x: 10} alone is refused, because half a position is not filled in.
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
  // A missing or null "window" passes and means the caller's own. `refusal` is the reason shown to
  // the page, so it can fit the command.
  if (*window && **window != call.windowLabel) return invalidArgs(call, "window", refusal);
  return {};
}

// A property and the kinds that have it.
struct Property {
  // Ends the message "a <kind> has no <what>" that require builds.
  const char* what;
  bool (*has)(MenuKind);
};
// These constants live at namespace scope because the handlers made by `get` keep references to
// them after menuModule has returned.
constexpr Property kText{"text", [](MenuKind kind) { return kind != MenuKind::Menu; }};
constexpr Property kEnabled{"enabled state", [](MenuKind kind) { return kind != MenuKind::Menu; }};
constexpr Property kChecked{"checked state", [](MenuKind kind) { return kind == MenuKind::Check; }};
constexpr Property kIcon{"icon", [](MenuKind kind) { return kind == MenuKind::Icon; }};
// Menu and Submenu are left out: they hold items, and have no accelerator of their own.
constexpr Property kAccelerator{"accelerator", [](MenuKind kind) {
                                  return kind == MenuKind::MenuItem || kind == MenuKind::Check ||
                                         kind == MenuKind::Icon || kind == MenuKind::Predefined;
                                }};

// Reports under "rid", since the node that argument picked is of the wrong kind, whatever value
// the call brings.
Result<void> require(const CommandCall& call, const MenuNode& node, const Property& property) {
  if (property.has(node.kind)) return {};
  return invalidArgs(call, "rid",
                     "a " + std::string(kindName(node.kind)) + " has no " + property.what);
}

CommandResult createdAnswer(const Result<NodePtr>& created) {
  if (!created) return created.error();
  return nlohmann::json::array({(*created)->rid, (*created)->id});
}

}  // namespace

// The handlers run after this function has returned, so they copy `commands` and refer to the
// MenuHost, which must outlive the module. The local helpers add, get and addAt are used just
// while the table is being filled.
Module menuModule(const ModuleServices& services) {
  const MenuCommands commands(services.resources);
  MenuHost& menus = services.menus;
  Module module{"menu", std::nullopt, {}};
  using Run = std::function<CommandResult(const MenuCommands&, const CommandCall&)>;
  // Every command runs on the UI thread: menus are shown by the toolkit there. A command that
  // changes a menu shows the window's menu bar again.
  auto add = [&](const char* name, bool changes, Run run) {
    // emplace keeps the entry already there, so adding a second command under a used name would
    // have no effect.
    module.commands.emplace(
        name, Command{CommandThread::Ui,
                      [commands, &menus, changes, run](const CommandCall& call) -> CommandResult {
                        CommandResult result = run(commands, call);
                        // Tests for success, not for a value: a null answer still refreshes the
                        // menu bar, while an error leaves it alone.
                        if (result && changes) menus.refresh(call.windowLabel);
                        return result;
                      }});
  };
  // A getter: the node named by "rid", if its kind has the property.
  auto get = [&](const char* name, const Property& property,
                 std::function<nlohmann::json(const MenuNode&)> read) {
    // Getters register with `changes` false, as reading a node gives no reason to show the menu
    // bar again.
    add(name, false,
        [&property, read](const MenuCommands& menu, const CommandCall& call) -> CommandResult {
          auto target = menu.node(call);
          if (!target) return target.error();
          if (auto ok = require(call, **target, property); !ok) return ok.error();
          return read(**target);
        });
  };

  add("new", false, [](const MenuCommands& menu, const CommandCall& call) -> CommandResult {
    auto kind = stringArg(call, "kind");
    if (!kind) return kind.error();
    return createdAnswer(
        menu.create(call, "options", *kind, call.args.value("options", nlohmann::json())));
  });
  // The default menu takes the same path as a page's own, so its parts get resources too: one
  // Menu, 3 submenus and 11 predefined items make 15 nodes.
  add("create_default", false,
      [](const MenuCommands& menu, const CommandCall& call) -> CommandResult {
        return createdAnswer(menu.create(call, "options", "Menu", defaultMenuOptions()));
      });

  // Adds the "items" at the position `where` gives in the menu named by "rid".
  auto addAt = [](std::function<Result<std::size_t>(const MenuNode&, const CommandCall&)> where) {
    // Turns a rule for the position into a full handler for append, prepend and insert. The
    // position is worked out before "items" is read, so a bad position is reported ahead of
    // missing items.
    return [where](const MenuCommands& menu, const CommandCall& call) -> CommandResult {
      auto target = menu.menu(call);
      if (!target) return target.error();
      auto position = where(**target, call);
      if (!position) return position.error();
      auto items = anyArg(call, "items");
      if (!items) return items.error();
      if (auto ok = menu.addItems(call, "items", **target, *items, *position); !ok)
        return ok.error();
      return nullptr;
    };
  };
  add("append", true, addAt([](const MenuNode& target, const CommandCall&) -> Result<std::size_t> {
        return target.items.size();
      }));
  add("prepend", true, addAt([](const MenuNode&, const CommandCall&) -> Result<std::size_t> {
        return std::size_t{0};
      }));
  // No upper limit is checked here, because addItems cuts the position to the menu's length.
  add("insert", true, addAt([](const MenuNode&, const CommandCall& call) -> Result<std::size_t> {
        auto position = unsignedArg(call, "position");
        if (!position) return position.error();
        return std::size_t{*position};
      }));
  add("remove", true, [](const MenuCommands& menu, const CommandCall& call) -> CommandResult {
    auto target = menu.menu(call);
    if (!target) return target.error();
    auto item = menu.node(call, "item");
    if (!item) return item.error();
    auto& items = (*target)->items;
    // Compares pointers, so the entry must be the very node that "item" names; another item with
    // the same text does not match. One entry is erased, and the node's resource is not closed
    // here.
    auto found = std::find(items.begin(), items.end(), *item);
    if (found == items.end()) return invalidArgs(call, "item", "the item is not in this menu");
    items.erase(found);
    return nullptr;
  });
  add("remove_at", true, [](const MenuCommands& menu, const CommandCall& call) -> CommandResult {
    auto target = menu.menu(call);
    if (!target) return target.error();
    auto position = unsignedArg(call, "position");
    if (!position) return position.error();
    auto& items = (*target)->items;
    // A position past the end answers null instead of an error: with 3 items, 3 is already
    // outside.
    if (*position >= items.size()) return nullptr;
    // Keeps the node alive over the erase, which destroys the menu's own pointer to it, so that
    // describe can still read it.
    NodePtr removed = items[*position];
    items.erase(items.begin() + *position);
    return describe(*removed);
  });
  add("items", false, [](const MenuCommands& menu, const CommandCall& call) -> CommandResult {
    auto target = menu.menu(call);
    if (!target) return target.error();
    nlohmann::json list = nlohmann::json::array();
    // Listed in menu order, so an entry's index is the position that insert and remove_at take.
    for (const NodePtr& item : (*target)->items) list.push_back(describe(*item));
    return list;
  });
  add("get", false, [](const MenuCommands& menu, const CommandCall& call) -> CommandResult {
    auto target = menu.menu(call);
    if (!target) return target.error();
    auto id = stringArg(call, "id");
    if (!id) return id.error();
    // Looks at the menu's direct items and not inside submenus. If two share an id, the first in
    // order is the answer; if none has it, the page gets null.
    for (const NodePtr& item : (*target)->items)
      if (item->id == *id) return describe(*item);
    return nullptr;
  });

  add("popup", false, [&menus](const MenuCommands& menu, const CommandCall& call) -> CommandResult {
    auto target = menu.menu(call);
    if (!target) return target.error();
    if (auto own = ownWindowArg(call, "a menu pops up only over its own window"); !own)
      return own.error();
    auto at = placementArg(call);
    if (!at) return at.error();
    if (auto shown = menus.popup(call.windowLabel, **target, *at); !shown) return shown.error();
    return nullptr;
  });
  add("set_as_window_menu", false,
      [&menus](const MenuCommands& menu, const CommandCall& call) -> CommandResult {
        // Uses node and not menu, because menu would also let a Submenu through, and the check
        // below accepts a Menu alone.
        auto target = menu.node(call);
        if (!target) return target.error();
        if ((*target)->kind != MenuKind::Menu)
          return invalidArgs(call, "rid", "only a Menu can be a window's menu bar");
        if (auto own = ownWindowArg(call, "a page sets only its own window's menu bar"); !own)
          return own.error();
        auto previous = menus.setWindowMenu(call.windowLabel, *target);
        if (!previous) return previous.error();
        // The Result succeeded, but the pointer in it may be empty when the window had no menu bar
        // before; the page then gets null.
        return *previous ? describe(**previous) : nlohmann::json();
      });
  for (const char* name :
       {"set_as_app_menu", "set_as_help_menu_for_nsapp", "set_as_windows_menu_for_nsapp"}) {
    // The pointer is captured by value and refers to a string literal, so it stays valid after the
    // loop ends.
    add(name, false, [name](const MenuCommands&, const CommandCall&) -> CommandResult {
      return makeError(std::string(name) + " is not supported on this platform");
    });
  }

  get("text", kText, [](const MenuNode& node) -> nlohmann::json { return node.text; });
  get("is_enabled", kEnabled, [](const MenuNode& node) -> nlohmann::json { return node.enabled; });
  get("is_checked", kChecked, [](const MenuNode& node) -> nlohmann::json { return node.checked; });

  // Setters read the node, then the value, then check that the kind has the property.
  add("set_text", true, [](const MenuCommands& menu, const CommandCall& call) -> CommandResult {
    auto target = menu.node(call);
    if (!target) return target.error();
    auto text = stringArg(call, "text");
    if (!text) return text.error();
    // Checked before the write below, so a refused call leaves the node unchanged.
    if (auto ok = require(call, **target, kText); !ok) return ok.error();
    (*target)->text = *text;
    return nullptr;
  });
  add("set_enabled", true, [](const MenuCommands& menu, const CommandCall& call) -> CommandResult {
    auto target = menu.node(call);
    if (!target) return target.error();
    auto enabled = boolArg(call, "enabled");
    if (!enabled) return enabled.error();
    if (auto ok = require(call, **target, kEnabled); !ok) return ok.error();
    (*target)->enabled = *enabled;
    return nullptr;
  });
  add("set_checked", true, [](const MenuCommands& menu, const CommandCall& call) -> CommandResult {
    auto target = menu.node(call);
    if (!target) return target.error();
    auto checked = boolArg(call, "checked");
    if (!checked) return checked.error();
    if (auto ok = require(call, **target, kChecked); !ok) return ok.error();
    (*target)->checked = *checked;
    return nullptr;
  });
  add("set_accelerator", true,
      [](const MenuCommands& menu, const CommandCall& call) -> CommandResult {
        auto target = menu.node(call);
        if (!target) return target.error();
        auto text = optionalStringArg(call, "accelerator");
        if (!text) return text.error();
        if (auto ok = require(call, **target, kAccelerator); !ok) return ok.error();
        // A missing or null "accelerator" removes the one the node has.
        if (!*text) {
          (*target)->accelerator.reset();
          return nullptr;
        }
        // A text that does not parse returns here, before the assignment, so the old accelerator
        // stays.
        auto parsed = acceleratorFrom(call, "accelerator", **text);
        if (!parsed) return parsed.error();
        (*target)->accelerator = *parsed;
        return nullptr;
      });
  add("set_icon", true, [](const MenuCommands& menu, const CommandCall& call) -> CommandResult {
    auto target = menu.node(call);
    if (!target) return target.error();
    // Here the kind is checked before the value is read, so a node of another kind is refused even
    // if "icon" is missing.
    if (auto ok = require(call, **target, kIcon); !ok) return ok.error();
    // anyArg keeps a missing key apart from null: the first is an error, the second removes the
    // icon.
    auto icon = anyArg(call, "icon");
    if (!icon) return icon.error();
    if (icon->is_null()) {
      (*target)->icon.reset();
      return nullptr;
    }
    auto image = menu.image(call, "icon", *icon, "expected an image's resource id or null");
    if (!image) return image.error();
    (*target)->icon = *image;
    return nullptr;
  });
  return module;
}

}  // namespace corvane
