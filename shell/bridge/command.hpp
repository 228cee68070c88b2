#pragma once
// Native commands as modules offer them to page scripts through the bridge.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "context/access_policy.hpp"
#include "support/result.hpp"

namespace corvane {

struct CommandCall {
  std::string command;               // without the module prefix
  nlohmann::json args;               // always a JSON object
  std::vector<CommandGrant> grants;  // the entries that admitted the call
  std::optional<ScopeList> moduleScope;
  std::string windowLabel;
  std::string webviewLabel;
  // The command scopes the admitting grants refer to, in grant order.
  std::vector<ScopeList> grantScopes;
  // The number of the document that asked (BridgeRequest::document): what a command makes for
  // that document after a wait is kept only while the window still shows it.
  std::uint64_t document = 0;
};

// The JSON result, or the text the page's promise is rejected with.
using CommandResult = Result<nlohmann::json>;

enum class CommandThread {
  Ui,      // runs at once on the UI thread (cheap, may touch windows)
  Worker,  // runs on the worker pool; must not touch windows
};

struct Command {
  CommandThread thread = CommandThread::Ui;
  std::function<CommandResult(const CommandCall&)> run;
};

using CommandTable = std::map<std::string, Command, std::less<>>;

// Argument decoding with the texts pages see:
// "invalid args `<key>` for command `<command>`: <why>".
Error invalidArgs(const CommandCall& call, std::string_view key, std::string_view why);
Result<std::string> stringArg(const CommandCall& call, std::string_view key);
Result<std::optional<std::string>> optionalStringArg(const CommandCall& call, std::string_view key);
Result<std::vector<std::string>> stringListArg(const CommandCall& call, std::string_view key);
Result<nlohmann::json> anyArg(const CommandCall& call, std::string_view key);
Result<bool> boolArg(const CommandCall& call, std::string_view key);
// An integer from 0 to 2^32 - 1: ids, positions, sizes.
Result<std::uint32_t> unsignedArg(const CommandCall& call, std::string_view key);
// A JSON number that is an integer in range, for values nested inside an argument.
std::optional<std::uint32_t> asUnsigned(const nlohmann::json& value);

}  // namespace corvane
