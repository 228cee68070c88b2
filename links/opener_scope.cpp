/*
 * Decides whether an address may be opened by testing it against JSON scope values. urlAllowed
 * goes through the deny lists, then the allow lists; each value is parsed by readScopeEntry at the
 * moment it is tested, and addressMatches then checks its kind, its glob and its program rule. No
 * parsed entry is kept between calls.
 */
#include "opener_scope.hpp"

#include <algorithm>

#include "support/glob.hpp"

namespace corvane {
namespace {

std::optional<ProgramRule> readProgramRule(const nlohmann::json& entry) {
  auto app = entry.find("app");
  if (app == entry.end()) return ProgramRule{};
  if (app->is_boolean()) return ProgramRule{AnyProgram{app->get<bool>()}};
  if (app->is_string()) return ProgramRule{app->get<std::string>()};
  // An "app" of another type, null included, voids the whole entry instead of counting as absent.
  return std::nullopt;
}

bool anyMatches(const std::vector<nlohmann::json>& values, std::string_view url,
                const std::optional<std::string>& program) {
  return std::any_of(values.begin(), values.end(), [&](const nlohmann::json& value) {
    std::optional<OpenerScopeEntry> entry = readScopeEntry(value);
    return entry && addressMatches(*entry, url, program);
  });
}

}  // namespace

bool programAdmitted(const ProgramRule& rule, const std::optional<std::string>& program) {
  if (std::holds_alternative<std::monostate>(rule)) return !program;
  if (const auto* any = std::get_if<AnyProgram>(&rule)) return any->admitted;
  // The other two alternatives have returned, so std::get cannot throw. The comparison is exact: a
  // rule "viewer" does not admit "/usr/bin/viewer".
  return program && *program == std::get<std::string>(rule);
}

std::optional<OpenerScopeEntry> readScopeEntry(const nlohmann::json& value) {
  if (!value.is_object()) return std::nullopt;
  std::optional<ProgramRule> program = readProgramRule(value);
  if (!program) return std::nullopt;
  // "url" is tried first, so a value with both fields becomes an Address entry; "path" counts only
  // when "url" is missing or not a string.
  for (auto [key, kind] : {std::pair{"url", OpenerScopeEntry::Kind::Address},
                           std::pair{"path", OpenerScopeEntry::Kind::Path}}) {
    auto pattern = value.find(key);
    if (pattern != value.end() && pattern->is_string())
      return OpenerScopeEntry{kind, pattern->get<std::string>(), std::move(*program)};
  }
  return std::nullopt;
}

bool addressMatches(const OpenerScopeEntry& entry, std::string_view url,
                    const std::optional<std::string>& program) {
  return entry.kind == OpenerScopeEntry::Kind::Address && globMatch(entry.pattern, url) &&
         programAdmitted(entry.program, program);
}

bool urlAllowed(const std::vector<ScopeList>& scopes, std::string_view url,
                const std::optional<std::string>& program) {
  // The deny lists need a pass of their own: in a single pass, an allow in the first scope would
  // answer before a deny in the second was read.
  for (const ScopeList& scope : scopes)
    if (anyMatches(scope.deny, url, program)) return false;
  // With no scopes, or only empty allow lists, this is false: what nothing allows is refused.
  return std::any_of(scopes.begin(), scopes.end(),
                     [&](const ScopeList& scope) { return anyMatches(scope.allow, url, program); });
}

std::string openRefusal(const std::string& url, const std::optional<std::string>& program) {
  std::string text = "Not allowed to open url " + url;
  if (program) text += " with " + *program;
  return text;
}

}  // namespace corvane
