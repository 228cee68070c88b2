/*
 * Decides whether a page may call a command, and splits command names into module and command. A
 * call is looked up by its full name, first among the denials and then among the grants, and the
 * grants found are narrowed to those whose context and window or webview label fit the caller. The
 * lookups are const and return copies, so they keep no state between calls.
 */
#include "context/access_policy.hpp"

#include <algorithm>

#include "support/glob.hpp"

namespace corvane {
namespace {

constexpr std::string_view kModulePrefix = "plugin:";

// A local grant never fits a remote caller, nor a remote grant a local one. The address is matched
// only for remote callers, since a local caller carries none.
bool contextMatches(const CallerContext& context, const Caller& caller) {
  if (std::holds_alternative<LocalContext>(context)) return caller.local;
  return !caller.local && globMatch(std::get<RemoteContext>(context).urlPattern, caller.url);
}

// An empty list matches nothing, so a grant with no webview patterns depends on its window
// patterns alone.
bool anyMatches(const std::vector<std::string>& patterns, std::string_view label) {
  return std::any_of(patterns.begin(), patterns.end(),
                     [&](const std::string& pattern) { return globMatch(pattern, label); });
}

bool applies(const CommandGrant& grant, std::string_view windowLabel, std::string_view webviewLabel,
             const Caller& caller) {
  return contextMatches(grant.context, caller) &&
         (anyMatches(grant.webviewPatterns, webviewLabel) ||
          anyMatches(grant.windowPatterns, windowLabel));
}

}  // namespace

std::optional<std::vector<CommandGrant>> AccessPolicy::findGrants(std::string_view fullName,
                                                                  std::string_view windowLabel,
                                                                  std::string_view webviewLabel,
                                                                  const Caller& caller) const {
  // The name alone decides here: the context and patterns stored with a denial are not consulted.
  if (denials.contains(fullName)) return std::nullopt;
  const auto entry = grants.find(fullName);
  if (entry == grants.end()) return std::nullopt;
  std::vector<CommandGrant> kept;
  for (const CommandGrant& grant : entry->second) {
    if (applies(grant, windowLabel, webviewLabel, caller)) kept.push_back(grant);
  }
  if (kept.empty()) return std::nullopt;
  return kept;
}

std::optional<ScopeList> AccessPolicy::scopeOfModule(std::string_view moduleName) const {
  const auto entry = moduleScopes.find(moduleName);
  if (entry == moduleScopes.end()) return std::nullopt;
  return entry->second;
}

std::optional<ScopeList> AccessPolicy::scopeOfReference(int reference) const {
  const auto entry = commandScopes.find(reference);
  if (entry == commandScopes.end()) return std::nullopt;
  return entry->second;
}

std::optional<CommandName> parseCommandName(std::string_view fullName) {
  if (!fullName.starts_with(kModulePrefix)) {
    return CommandName{CommandName::Kind::Application, {}, fullName};
  }
  const std::string_view rest = fullName.substr(kModulePrefix.size());
  const std::size_t bar = rest.find('|');
  if (bar == std::string_view::npos) return std::nullopt;
  const std::string_view module = rest.substr(0, bar);
  const std::string_view afterBar = rest.substr(bar + 1);
  // For "plugin:app|version|x" the module is "app" and the command "version". Without a second
  // bar, find gives npos and substr keeps the whole rest.
  const std::string_view command = afterBar.substr(0, afterBar.find('|'));
  if (module.empty() || command.empty()) return std::nullopt;
  return CommandName{CommandName::Kind::Module, module, command};
}

}  // namespace corvane
