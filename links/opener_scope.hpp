#pragma once
// How the opener reads its scope lists: which addresses a page may hand to the system, and with
// which program.

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "context/access_policy.hpp"

namespace corvane {

// The optional "app" field of a scope value. Absent admits only calls that name no program;
// true or false admits any call or none, whatever it names; a text admits exactly that program.
struct AnyProgram {
  bool admitted = false;

  bool operator==(const AnyProgram&) const = default;
};
using ProgramRule = std::variant<std::monostate, AnyProgram, std::string>;

bool programAdmitted(const ProgramRule& rule, const std::optional<std::string>& program);

// One value of a scope list: an address pattern (a glob over the whole address) or a path pattern,
// which never matches an address.
struct OpenerScopeEntry {
  enum class Kind { Address, Path } kind = Kind::Address;
  std::string pattern;
  ProgramRule program;

  bool operator==(const OpenerScopeEntry&) const = default;
};

// Nothing for a value of neither form; such a value admits and denies nothing.
std::optional<OpenerScopeEntry> readScopeEntry(const nlohmann::json& value);

bool addressMatches(const OpenerScopeEntry& entry, std::string_view url,
                    const std::optional<std::string>& program);

// The lists in the order they were collected: the grants' scopes, then the module's. A deny entry
// anywhere wins over every allow entry.
bool urlAllowed(const std::vector<ScopeList>& scopes, std::string_view url,
                const std::optional<std::string>& program);

// The text a refused "open_url" call is rejected with.
std::string openRefusal(const std::string& url, const std::optional<std::string>& program);

}  // namespace corvane
