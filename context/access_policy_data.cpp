/*
 * Builds the program's fixed access policy from a table of modules and their commands. The table
 * is first turned into a catalogue, where every command gets an allow and a deny permission and
 * each module a default bundle. GrantCollector then walks from the granted bundles down to single
 * permissions and writes the commands and scopes it reaches into the policy under the names the
 * bridge uses. The catalogue must stay in place during that walk, so it is moved into the policy
 * last.
 */
#include <set>

#include "context/access_policy.hpp"
#include "context/shell_context.hpp"

namespace corvane {
namespace {

// The commands a module offers: those its default bundle allows, in bundle order, then the rest.
struct ModuleCommands {
  // The module key as the catalogue uses it, with "core:" for built-in modules. Like the command
  // names it is a view of a string literal, so it stays valid after the table is gone.
  std::string_view key;
  std::vector<std::string_view> inDefault;
  // These get permissions in the catalogue but no place in the default bundle, so nothing grants
  // them: the opener's open_path is refused while its open_url is allowed.
  std::vector<std::string_view> others;
};

// Moving a name from the first list to the second takes the command away from the launcher page,
// and moving it the other way grants it.
std::vector<ModuleCommands> moduleCommands() {
  return {
      {"core:app",
       {"bundle_type", "identifier", "name", "register_listener", "remove_listener",
        "supports_multiple_windows", "movra_version", "version"},
       {"app_hide", "app_show", "default_window_icon", "fetch_data_store_identifiers",
        "remove_data_store", "set_app_theme", "set_dock_visibility"}},
      {"core:event", {"emit", "emit_to", "listen", "unlisten"}, {}},
      {"core:image", {"from_bytes", "from_path", "new", "rgba", "size"}, {}},
      {"core:menu",
       {"append",
        "create_default",
        "get",
        "insert",
        "is_checked",
        "is_enabled",
        "items",
        "new",
        "popup",
        "prepend",
        "remove",
        "remove_at",
        "set_accelerator",
        "set_as_app_menu",
        "set_as_help_menu_for_nsapp",
        "set_as_window_menu",
        "set_as_windows_menu_for_nsapp",
        "set_checked",
        "set_enabled",
        "set_icon",
        "set_text",
        "text"},
       {}},
      {"core:path",
       {"basename", "dirname", "extname", "is_absolute", "join", "normalize", "resolve",
        "resolve_directory"},
       {}},
      {"core:resources", {"close"}, {}},
      {"core:tray",
       {"get_by_id", "new", "remove_by_id", "set_icon", "set_icon_as_template",
        "set_icon_with_as_template", "set_menu", "set_show_menu_on_left_click", "set_temp_dir_path",
        "set_title", "set_tooltip", "set_visible"},
       {}},
      {"core:webview",
       {"get_all_webviews", "internal_toggle_devtools", "webview_position", "webview_size"},
       {"clear_all_browsing_data", "create_webview", "create_webview_window", "print", "reparent",
        "set_webview_auto_resize", "set_webview_background_color", "set_webview_focus",
        "set_webview_position", "set_webview_size", "set_webview_zoom", "webview_close",
        "webview_hide", "webview_show"}},
      {"core:window",
       {"activity_name",      "available_monitors", "current_monitor", "cursor_position",
        "get_all_windows",    "inner_position",     "inner_size",      "internal_toggle_maximize",
        "is_always_on_top",   "is_closable",        "is_decorated",    "is_enabled",
        "is_focused",         "is_fullscreen",      "is_maximizable",  "is_maximized",
        "is_minimizable",     "is_minimized",       "is_resizable",    "is_visible",
        "monitor_from_point", "outer_position",     "outer_size",      "primary_monitor",
        "scale_factor",       "scene_identifier",   "theme",           "title"},
       {"center",
        "close",
        "create",
        "destroy",
        "hide",
        "maximize",
        "minimize",
        "request_user_attention",
        "set_always_on_bottom",
        "set_always_on_top",
        "set_background_color",
        "set_badge_count",
        "set_badge_label",
        "set_closable",
        "set_content_protected",
        "set_cursor_grab",
        "set_cursor_icon",
        "set_cursor_position",
        "set_cursor_visible",
        "set_decorations",
        "set_effects",
        "set_enabled",
        "set_focus",
        "set_focusable",
        "set_fullscreen",
        "set_icon",
        "set_ignore_cursor_events",
        "set_max_size",
        "set_maximizable",
        "set_min_size",
        "set_minimizable",
        "set_overlay_icon",
        "set_position",
        "set_progress_bar",
        "set_resizable",
        "set_shadow",
        "set_simple_fullscreen",
        "set_size",
        "set_size_constraints",
        "set_skip_taskbar",
        "set_theme",
        "set_title",
        "set_title_bar_style",
        "set_visible_on_all_workspaces",
        "show",
        "start_dragging",
        "start_resize_dragging",
        "toggle_maximize",
        "unmaximize",
        "unminimize"}},
      {"opener", {"open_url", "reveal_item_in_dir"}, {"open_path"}},
  };
}

constexpr std::string_view kDefaultBundle = "default";
constexpr std::string_view kCoreKey = "core";
constexpr std::string_view kBuiltInPrefix = "core:";

// Only permission identifiers are written with hyphens: set_dock_visibility gives
// "allow-set-dock-visibility", while the rule itself keeps the command name with its underscores,
// as calls spell it.
std::string permissionSuffix(std::string_view command) {
  std::string suffix(command);
  for (char& c : suffix) {
    if (c == '_') c = '-';
  }
  return suffix;
}

// The key is copied out first because the same call moves the rule that holds it. emplace keeps
// the existing entry when an identifier is added twice.
void addPermission(ModuleCatalogue& module, PermissionRule rule) {
  std::string identifier = rule.identifier;
  module.permissions.emplace(std::move(identifier), std::move(rule));
}

ModuleCatalogue catalogueOf(const ModuleCommands& commands) {
  ModuleCatalogue module{{std::string(kDefaultBundle), {}}, {}};
  auto addCommand = [&](std::string_view command, bool inDefault) {
    const std::string suffix = permissionSuffix(command);
    addPermission(module, {"allow-" + suffix, {std::string(command)}, {}, {}});
    // Deny permissions are listed for every command, but no bundle built here names one, so the
    // walk leaves the policy's denial table empty.
    addPermission(module, {"deny-" + suffix, {}, {std::string(command)}, {}});
    if (inDefault) module.defaultBundle.members.push_back("allow-" + suffix);
  };
  for (std::string_view command : commands.inDefault) addCommand(command, true);
  for (std::string_view command : commands.others) addCommand(command, false);
  return module;
}

std::map<std::string, ModuleCatalogue, std::less<>> buildCatalogue() {
  std::map<std::string, ModuleCatalogue, std::less<>> catalogue;
  for (const ModuleCommands& commands : moduleCommands()) {
    catalogue.emplace(std::string(commands.key), catalogueOf(commands));
  }

  // Without an entry naming a program, the opener reads its scope as "the default handler only".
  ModuleCatalogue& opener = catalogue.at("opener");
  ScopeList defaultUrls;
  for (const char* url : {"mailto:*", "tel:*", "http://*", "https://*"}) {
    defaultUrls.allow.push_back(nlohmann::json{{"url", url}});
  }
  // A permission with a scope and no commands: reaching it grants no call, it only adds these four
  // address patterns to the opener's scope.
  addPermission(opener, {"allow-default-urls", {}, {}, std::move(defaultUrls)});
  opener.defaultBundle.members.push_back("allow-default-urls");

  // "core" has no commands of its own, only references to the other modules' bundles. A new
  // "core:" module in the table stays ungranted until its default bundle is named here.
  catalogue.emplace(
      std::string(kCoreKey),
      ModuleCatalogue{{std::string(kDefaultBundle),
                       {"core:path:default", "core:event:default", "core:window:default",
                        "core:webview:default", "core:app:default", "core:image:default",
                        "core:resources:default", "core:menu:default", "core:tray:default"}},
                      {}});
  return catalogue;
}

// Bridge names leave out the "core:" part: "core:window" becomes "window", while "opener" stays as
// it is.
std::string moduleName(std::string_view moduleKey) {
  if (moduleKey.starts_with(kBuiltInPrefix)) moduleKey.remove_prefix(kBuiltInPrefix.size());
  return std::string(moduleKey);
}

// Gives the key under which findGrants looks a call up, for instance "plugin:window|title" for the
// command title of "core:window". A different spelling here would leave the grant unreachable.
std::string fullCommandName(std::string_view moduleKey, std::string_view command) {
  return "plugin:" + moduleName(moduleKey) + "|" + std::string(command);
}

// Walks bundles down to single permissions and gathers what they allow, deny and scope. Each
// permission counts once however many bundles reach it. A reference that names nothing adds
// nothing, so a slip in the tables can only take a grant away; the tests count the grants.
class GrantCollector {
 public:
  explicit GrantCollector(const std::map<std::string, ModuleCatalogue, std::less<>>& catalogue)
      : catalogue_(catalogue) {}

  // Resolves one reference and recurses when it names a bundle. `currentModule` is the module
  // whose bundle is being read, and it applies only to references without a colon.
  void visit(std::string_view reference, std::string_view currentModule) {
    std::string_view moduleKey = currentModule;
    std::string_view identifier = reference;
    // Split at the last colon, since module keys contain one themselves: "core:path:default" is
    // the bundle "default" of "core:path". A plain "allow-open-url" keeps the current module,
    // "opener".
    if (const std::size_t colon = reference.rfind(':'); colon != std::string_view::npos) {
      moduleKey = reference.substr(0, colon);
      identifier = reference.substr(colon + 1);
    }
    // Noted before anything is looked up, so bundles that refer to each other cannot recurse
    // without end and no scope entry is added twice.
    if (!visited_.insert(std::string(moduleKey) + ":" + std::string(identifier)).second) return;
    const auto module = catalogue_.find(moduleKey);
    if (module == catalogue_.end()) return;
    // The bundle's name is tested before the permissions, so a permission called "default" could
    // never be reached.
    if (identifier == module->second.defaultBundle.identifier) {
      for (const std::string& member : module->second.defaultBundle.members) {
        visit(member, moduleKey);
      }
      return;
    }
    const auto rule = module->second.permissions.find(identifier);
    if (rule == module->second.permissions.end()) return;
    for (const std::string& command : rule->second.allowedCommands) {
      // A command that several permissions allow keeps its first entry. Nothing is lost by that,
      // because every entry made here is the same.
      policy_.grants.try_emplace(fullCommandName(moduleKey, command), grantForMainWindow());
    }
    for (const std::string& command : rule->second.deniedCommands) {
      policy_.denials.try_emplace(fullCommandName(moduleKey, command), grantForMainWindow());
    }
    const ScopeList& scope = rule->second.scope;
    // The test keeps operator[] from creating an empty entry, so scopeOfModule returns nothing for
    // a module without a scope instead of two empty lists.
    if (!scope.allow.empty() || !scope.deny.empty()) {
      ScopeList& target = policy_.moduleScopes[moduleName(moduleKey)];
      target.allow.insert(target.allow.end(), scope.allow.begin(), scope.allow.end());
      target.deny.insert(target.deny.end(), scope.deny.begin(), scope.deny.end());
    }
  }

  // Callable only on an rvalue, because it moves the policy out and leaves the collector spent.
  AccessPolicy take() && { return std::move(policy_); }

 private:
  // The launcher is the only page granted anything: local pages of the one window.
  static std::vector<CommandGrant> grantForMainWindow() {
    // The webview list is empty on purpose of matching by window: applies() then accepts any
    // webview in the window with this label. No scope reference is set, so only module scopes
    // apply.
    return {CommandGrant{LocalContext{}, {corvaneMainWindowSpec().label}, {}, std::nullopt}};
  }

  // A reference, not a copy: the catalogue has to outlive the collector and stay unchanged while
  // visit holds views into it.
  const std::map<std::string, ModuleCatalogue, std::less<>>& catalogue_;
  std::set<std::string> visited_;
  AccessPolicy policy_;
};

}  // namespace

AccessPolicy corvaneAccessPolicy() {
  auto catalogue = buildCatalogue();
  GrantCollector collector(catalogue);
  // The current module is empty here, so a starting reference must name its module itself.
  // "core:default" fans out to nine bundles with 92 commands, and "opener:default" adds two
  // commands and the address scope, 94 grants in all.
  for (std::string_view granted : {"core:default", "opener:default"}) collector.visit(granted, "");
  AccessPolicy policy = std::move(collector).take();
  // Moved only now because the collector reads the catalogue by reference during the walk.
  policy.catalogue = std::move(catalogue);
  return policy;
}

}  // namespace corvane
