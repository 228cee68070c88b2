/*
 * Decodes the JSON arguments of a command call into C++ values, or into an error that names the
 * argument and the command. The decoders for required arguments fetch the value through anyArg and
 * then check its type, so a missing key is reported before a wrong type. optionalStringArg does
 * its own lookup, because a missing key is no error there.
 */
#include "shell/bridge/command.hpp"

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

// A null counts as present here and is passed on; stringArg, for instance, then refuses it with
// "invalid type: null, expected a string".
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

Result<bool> boolArg(const CommandCall& call, std::string_view key) {
  auto value = anyArg(call, key);
  if (!value) return value.error();
  if (!value->is_boolean())
    return invalidArgs(call, key, typeText(*value) + ", expected a boolean");
  return value->get<bool>();
}

// Parsed JSON may hold the same number as unsigned, signed or floating, so the three forms are
// tried in turn; a value that is no number falls through to nullopt.
std::optional<std::uint32_t> asUnsigned(const nlohmann::json& value) {
  if (value.is_number_unsigned() && value.get<std::uint64_t>() <= UINT32_MAX)
    return static_cast<std::uint32_t>(value.get<std::uint64_t>());
  if (value.is_number_integer() && value.get<std::int64_t>() >= 0 &&
      value.get<std::int64_t>() <= UINT32_MAX)
    return static_cast<std::uint32_t>(value.get<std::int64_t>());
  // Page numbers are doubles; 3.0 is the integer 3.
  if (value.is_number_float()) {
    const double number = value.get<double>();
    // The range test comes first because converting an out-of-range double to an integer is
    // undefined. The round trip then drops fractions: 3.5 becomes 3, which is not equal to 3.5, so
    // the answer is nullopt.
    if (number >= 0 && number <= UINT32_MAX &&
        number == static_cast<double>(static_cast<std::uint64_t>(number)))
      return static_cast<std::uint32_t>(number);
  }
  return std::nullopt;
}

Result<std::uint32_t> unsignedArg(const CommandCall& call, std::string_view key) {
  auto value = anyArg(call, key);
  if (!value) return value.error();
  if (auto number = asUnsigned(*value)) return *number;
  return invalidArgs(
      call, key,
      typeText(*value) + ", expected an integer from 0 to " + std::to_string(UINT32_MAX));
}

Result<std::optional<std::string>> optionalStringArg(const CommandCall& call,
                                                     std::string_view key) {
  auto found = call.args.find(key);
  // Missing and null both give an empty optional, while an empty string is a value of its own.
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
    // One wrong item fails the whole list, so the caller gets no partial result; an empty array
    // gives an empty list.
    if (!item.is_string()) return invalidArgs(call, key, typeText(item) + ", expected a string");
    list.push_back(item.get<std::string>());
  }
  return list;
}

}  // namespace corvane
