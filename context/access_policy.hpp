#pragma once
// Which native commands which pages may call. The policy is fixed data, built once with the rest
// of the context; nothing adds or removes a grant while the program runs.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

namespace corvane {

// Scope values belong to the module that reads them; the policy only carries them.
struct ScopeList {
  std::vector<nlohmann::json> allow;
  std::vector<nlohmann::json> deny;

  bool operator==(const ScopeList&) const = default;
};

struct PermissionRule {
  std::string identifier;  // "allow-..." or "deny-..."
  std::vector<std::string> allowedCommands;
  std::vector<std::string> deniedCommands;
  ScopeList scope;
};

// Members are identifiers of the same module ("allow-open-url") or references across modules
// written as module key, ":", identifier ("core:path:default").
struct PermissionBundle {
  std::string identifier;
  std::vector<std::string> members;
};

struct ModuleCatalogue {
  PermissionBundle defaultBundle;
  std::map<std::string, PermissionRule, std::less<>> permissions;
};

// Who an entry of the grant or denial table is meant for.
struct LocalContext {
  bool operator==(const LocalContext&) const = default;
};
struct RemoteContext {
  std::string urlPattern;  // glob over the page's whole address

  bool operator==(const RemoteContext&) const = default;
};
using CallerContext = std::variant<LocalContext, RemoteContext>;

struct CommandGrant {
  CallerContext context;
  std::vector<std::string> windowPatterns;
  std::vector<std::string> webviewPatterns;
  std::optional<int> scopeReference;

  bool operator==(const CommandGrant&) const = default;
};

// The page making a call, as the shell classified it from what the engine reports about the
// sending document. Only a remote caller carries its address: every local page is the same origin.
struct Caller {
  bool local = false;
  std::string url;

  static Caller localPage() { return {true, {}}; }
  static Caller remotePage(std::string url) { return {false, std::move(url)}; }
};

using GrantTable = std::map<std::string, std::vector<CommandGrant>, std::less<>>;

// Immutable once built and read from any thread without a lock: readers of data that never changes
// cannot race, so a lock around each lookup would only serialise the bridge's checks.
struct AccessPolicy {
  // Carried for reference; no call is checked against it.
  std::map<std::string, ModuleCatalogue, std::less<>> catalogue;
  GrantTable grants;   // by full command name
  GrantTable denials;  // by full command name; a listed command is refused before any grant
  std::map<int, ScopeList> commandScopes;
  std::map<std::string, ScopeList, std::less<>> moduleScopes;  // by module name

  // The entries that admit this call, in table order, or nothing when the call is refused.
  std::optional<std::vector<CommandGrant>> findGrants(std::string_view fullName,
                                                      std::string_view windowLabel,
                                                      std::string_view webviewLabel,
                                                      const Caller& caller) const;

  // Copies, so that a result never outlives the policy it came from by reference.
  std::optional<ScopeList> scopeOfModule(std::string_view moduleName) const;
  std::optional<ScopeList> scopeOfReference(int reference) const;
};

// A bridge command name split into its parts. Module commands are written "plugin:" + module +
// "|" + command; any name without that prefix is an application command and is all `command`.
// Both parts are views into the name that was parsed.
struct CommandName {
  enum class Kind { Module, Application } kind;
  std::string_view module;  // empty for an application command
  std::string_view command;

  bool operator==(const CommandName&) const = default;
};

// The module is the text after "plugin:" up to the first "|", the command the rest up to the next
// "|"; anything after that is ignored here (such a full name is in no table, so the policy refuses
// it). Nothing for a "plugin:" name without a "|" or with an empty module or command.
std::optional<CommandName> parseCommandName(std::string_view fullName);

// This program's policy: the local pages of the window "main" may call the commands of the
// default bundles of the built-in modules and of the opener; nothing else is granted.
AccessPolicy corvaneAccessPolicy();

}  // namespace corvane
