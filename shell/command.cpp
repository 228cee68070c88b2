/*
 * Turns a command call's JSON arguments into strings and lists, or into errors that name the
 * argument and the command. stringArg and stringListArg fetch through anyArg, which reports a
 * missing key; optionalStringArg looks the key up itself, since a missing one is allowed there.
 */
#include "command.hpp"

namespace corvane {
namespace {

std::string typeText(const nlohmann::json& value) {
  return std::string("invalid type: ") + value.type_name();
}

}  // namespace

Error invalidArgs(const CommandCall& call, std::string_view key, std::string_view why) {
  return makeError("invalid args `" + std::string(key) + "` for command `" + call.command +
                   "`: " + std::string(why));
}

// Presence is the whole test: a null value is returned like any other, and the caller's type check
// decides about it.
Result<nlohmann::json> anyArg(const CommandCall& call, std::string_view key) {
  auto found = call.args.find(key);
  if (found == call.args.end())
    return invalidArgs(call, key,
                       "command " + call.command + " missing required key " + std::string(key));
  return *found;
}

Result<std::string> stringArg(const CommandCall& call, std::string_view key) {
  auto value = anyArg(call, key);
  if (!value) return value.error();
  if (!value->is_string()) return invalidArgs(call, key, typeText(*value) + ", expected a string");
  return value->get<std::string>();
}

Result<std::optional<std::string>> optionalStringArg(const CommandCall& call,
                                                     std::string_view key) {
  auto found = call.args.find(key);
  // Null means the same as a missing key; "" is still a string and is returned as one.
  if (found == call.args.end() || found->is_null()) return std::optional<std::string>();
  if (!found->is_string()) return invalidArgs(call, key, typeText(*found) + ", expected a string");
  return std::optional<std::string>(found->get<std::string>());
}

Result<std::vector<std::string>> stringListArg(const CommandCall& call, std::string_view key) {
  auto value = anyArg(call, key);
  if (!value) return value.error();
  if (!value->is_array()) return invalidArgs(call, key, typeText(*value) + ", expected a sequence");
  std::vector<std::string> list;
  for (const nlohmann::json& item : *value) {
    // The first item of another type ends the call with an error, so ["a", 5] gives no list.
    if (!item.is_string()) return invalidArgs(call, key, typeText(item) + ", expected a string");
    list.push_back(item.get<std::string>());
  }
  return list;
}

}  // namespace corvane
