/*
 * Turns the JSON a page sends into menu nodes held in the resource table, and puts nodes into
 * menus. createMenuNode leads to create, which reads the options into a fresh node, registers it,
 * charges its bytes to the window, and then hands any "items" to addMenuItems. addMenuItems
 * resolves each entry through itemFrom, which looks up an existing id or goes back into create, so
 * a whole tree can come from one call. The argument name travels down unchanged, so a refusal deep
 * in a nested item still names the page's top-level argument. A successful insertion leaves its
 * change in `work.changed` for the caller to show.
 */
#include "shell/modules/menu_commands.hpp"

#include <algorithm>
#include <optional>
#include <vector>

#include "resources/menu_shortcuts.hpp"

namespace corvane {
namespace {

// An item in "items" may be an object with options of its own, so making a node and adding its
// items call each other.
Result<MenuNodePtr> create(MenuWork& work, const CommandCall& call, std::string_view key,
                           const std::string& kind, const nlohmann::json& options);

// The options object of one node, read a key at a time; every refusal names the argument `key`.
struct Options {
  // References and a view only: an Options must not outlive the call and the JSON it was built
  // from.
  const CommandCall& call;
  std::string_view key;
  const nlohmann::json& object;

  // Three outcomes: an error for a wrong type, an empty optional for a missing or null key, and
  // otherwise the string. An empty string counts as given.
  Result<std::optional<std::string>> text(const char* name) const {
    auto found = object.find(name);
    if (found == object.end() || found->is_null()) return std::optional<std::string>();
    if (!found->is_string())
      return invalidArgs(call, key, std::string("`") + name + "` must be a string");
    return std::optional<std::string>(found->get<std::string>());
  }

  // A text the node keeps and shows or reports: within the length of a menu's texts.
  Result<std::optional<std::string>> label(const char* name) const {
    auto read = text(name);
    // An error and an absent value both go back as they are; only a real string has a length to
    // check.
    if (!read || !*read) return read;
    if (auto length = checkTextLength(**read, "`" + std::string(name) + "`"); !length)
      return invalidArgs(call, key, length.error().message);
    return read;
  }

  // `out` keeps the value it had when the key is missing or null, so the node's own default
  // stands.
  Result<void> flag(const char* name, bool& out) const {
    auto found = object.find(name);
    if (found == object.end() || found->is_null()) return {};
    if (!found->is_boolean())
      return invalidArgs(call, key, std::string("`") + name + "` must be a boolean");
    out = found->get<bool>();
    return {};
  }
};

// A predefined item names what it is; it shows its own text and accelerator unless the page gave
// its own.
Result<void> applyPredefined(const Options& options, MenuNode& node, bool hasText,
                             bool hasAccelerator) {
  auto item = options.text("item");
  if (!item) return item.error();
  // A missing `item` and an unknown name both end as an empty optional and share the one refusal
  // below.
  auto predefined = *item ? predefinedFromName(**item) : std::nullopt;
  if (!predefined)
    return invalidArgs(options.call, options.key,
                       "`item` must name a predefined item: Separator, Copy, Cut, Paste, "
                       "SelectAll, Undo, Redo, Minimize, Maximize, CloseWindow or Quit");
  node.predefined = *predefined;
  if (!hasText) node.text = predefinedText(*predefined);
  if (!hasAccelerator) node.accelerator = predefinedAccelerator(*predefined);
  return {};
}

// Fills the node in place and stops at the first refusal, leaving it half set. That does no harm
// because create registers the node only after this succeeds.
Result<void> applyOptions(MenuWork& work, const Options& options, MenuNode& node) {
  // create lets through only null or an object, so this branch means the page gave no options.
  // Every kind but Predefined can do without them.
  if (!options.object.is_object()) {
    if (node.kind == MenuKind::Predefined)
      return invalidArgs(options.call, options.key, "a Predefined item needs an `item`");
    return {};
  }
  auto id = options.label("id");
  if (!id) return id.error();
  if (*id) node.id = **id;
  auto label = options.label("text");
  if (!label) return label.error();
  if (*label) node.text = **label;
  if (auto ok = options.flag("enabled", node.enabled); !ok) return ok;
  if (auto ok = options.flag("checked", node.checked); !ok) return ok;
  auto accelerator = options.text("accelerator");
  if (!accelerator) return accelerator.error();
  if (*accelerator) {
    auto parsed = acceleratorFrom(options.call, options.key, **accelerator);
    if (!parsed) return parsed.error();
    node.accelerator = *parsed;
  }
  const nlohmann::json& object = options.object;
  if (auto icon = object.find("icon"); icon != object.end() && !icon->is_null()) {
    auto found = menuIconFrom(work, options.call, options.key, *icon,
                              "`icon` must be an image's resource id");
    if (!found) return found.error();
    node.icon = *found;
  }
  // Comes last because it fills only what the page left out. An empty `text` was still given, so
  // it is kept rather than replaced by the predefined one.
  if (node.kind == MenuKind::Predefined)
    return applyPredefined(options, node, label->has_value(), accelerator->has_value());
  return {};
}

Result<MenuNodePtr> itemFrom(MenuWork& work, const CommandCall& call, std::string_view key,
                             const nlohmann::json& item) {
  // A number is tried first, as a node the caller's window already holds; an object makes a new
  // node and serves as both the source of the kind and the options.
  if (auto rid = asUnsigned(item)) {
    auto found = work.resources.menuNode(call.windowLabel, *rid);
    if (!found) return invalidArgs(call, key, found.error().message);
    return found;
  }
  if (item.is_object() && item.contains("kind") && item["kind"].is_string())
    return create(work, call, key, item["kind"].get<std::string>(), item);
  return invalidArgs(call, key, "an item is a resource id or an object with a kind");
}

// A new node of `kind` from the page's options, with its items, in the caller's window.
Result<MenuNodePtr> create(MenuWork& work, const CommandCall& call, std::string_view key,
                           const std::string& kind, const nlohmann::json& options) {
  auto parsed = kindFromName(kind);
  if (!parsed) return invalidArgs(call, key, unknownMenuKind(kind));
  if (!options.is_null() && !options.is_object())
    return invalidArgs(call, key, "the options must be an object");
  auto node = std::make_shared<MenuNode>();
  node->kind = *parsed;
  if (auto ok = applyOptions(work, Options{call, key, options}, *node); !ok) return ok.error();
  // Registered before it is charged, because the default id is made from the resource id and the
  // charge counts the id's bytes.
  const ResourceId rid = work.resources.add(call.windowLabel, node);
  // With no id, or an empty one, a node whose resource id is 12 gets the id "12".
  if (node->id.empty()) node->id = std::to_string(rid);
  if (auto charged = work.resources.chargeMenuNode(call.windowLabel, *node,
                                                   menuNodeBytes(node->text, node->id));
      !charged) {
    // Just added, so it is there to close.
    static_cast<void>(work.resources.close(call.windowLabel, rid));
    return invalidArgs(call, key, charged.error().message);
  }
  if (options.is_object() && options.contains("items")) {
    // The kind is checked in there, so an `items` key on a MenuItem, even an empty list, refuses
    // the whole node and closes it again.
    auto added = addMenuItems(work, call, key, *node, options["items"], node->items.size());
    if (!added) {
      // Just added, so it is there to close.
      static_cast<void>(work.resources.close(call.windowLabel, rid));
      return added.error();
    }
  }
  return node;
}

}  // namespace

std::string unknownMenuKind(const std::string& kind) {
  return "unknown kind `" + kind + "`, expected Menu, Submenu, MenuItem, Check, Icon or Predefined";
}

CommandResult createMenuNode(MenuWork& work, const CommandCall& call, const std::string& kind,
                             const nlohmann::json& options) {
  // Refusals from here on name "options", nested items included.
  auto created = create(work, call, "options", kind, options);
  if (!created) return created.error();
  return nlohmann::json::array({(*created)->rid, (*created)->id});
}

Result<void> addMenuItems(MenuWork& work, const CommandCall& call, std::string_view key,
                          MenuNode& menu, const nlohmann::json& items, std::size_t position) {
  if (!menu.holdsItems())
    return invalidArgs(call, key, "a " + std::string(kindName(menu.kind)) + " holds no items");
  // A lone entry is treated as a list of one: 7 becomes [7].
  const nlohmann::json list = items.is_array() ? items : nlohmann::json::array({items});
  std::vector<MenuNodePtr> adding;
  MenuItemsCheck check(menu);
  // Position 9 in a menu of three items becomes 3. The clamped value is also what the change
  // reports, and the menu bar indexes the items with it.
  position = std::min(position, menu.items.size());
  // Every entry is resolved and checked before the first is inserted, so a refusal at the third
  // leaves the menu without the first two.
  for (const nlohmann::json& item : list) {
    auto resolved = itemFrom(work, call, key, item);
    if (!resolved) return resolved.error();
    if (auto ok = check.accept(**resolved); !ok) return invalidArgs(call, key, ok.error().message);
    adding.push_back(*resolved);
  }
  insertItems(menu, position, adding);
  // Set after the loop on purpose: building an entry with items of its own has already stored that
  // inner insertion here, and the outer one must replace it. The outer snapshot includes the
  // nested items. An empty list reports nothing.
  if (!adding.empty())
    work.changed = MenuChange{MenuChange::Kind::Inserted, menu.shared_from_this(), position,
                              adding.size(), nullptr};
  return {};
}

Result<Accelerator> acceleratorFrom(const CommandCall& call, std::string_view key,
                                    const std::string& text) {
  auto parsed = parseAccelerator(text);
  if (!parsed) return invalidArgs(call, key, parsed.error().message);
  return parsed;
}

Result<std::shared_ptr<ImageData>> menuIconFrom(MenuWork& work, const CommandCall& call,
                                                std::string_view key, const nlohmann::json& rid,
                                                const char* expected) {
  auto number = asUnsigned(rid);
  if (!number) return invalidArgs(call, key, expected);
  auto found = work.resources.image(call.windowLabel, *number);
  if (!found) return invalidArgs(call, key, found.error().message);
  const ImageData& picture = **found;
  // Fitted once here rather than each time a menu shows it.
  const std::uint32_t box = work.menus.iconSize(call.windowLabel);
  // When fitting would leave width and height as they are, the node shares the page's own picture
  // and no pixels are copied or counted.
  if (fitIcon(picture.width, picture.height, box) == IconFit{picture.width, picture.height})
    return found;
  auto fitted = work.resources.holdPixels(call.windowLabel, fitIconPixels(picture, box));
  if (!fitted) return invalidArgs(call, key, fitted.error().message);
  return fitted;
}

}  // namespace corvane
