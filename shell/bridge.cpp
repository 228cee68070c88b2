/*
 * Takes a page's request text through size, depth, parse and key checks, then looks the command up
 * and runs it on the calling thread or on a worker. Requests that fail before or at the key check
 * are logged and dropped with an empty reply; later faults get a rejection. The helper that
 * dispatches returns an answer when it is ready at once and nothing when a worker will give it, so
 * each request is replied to from one place only.
 */
#include "bridge.hpp"

#include <cstdio>

namespace corvane {
namespace {

void logDropped(const std::string& why) {
  // The key is never part of the line: the log may be read by others.
  std::fprintf(stderr, "corvane: dropped a bridge request: %s\n", why.c_str());
}

}  // namespace

// For [{"a":"]"}] the depth goes 1, 2, then back to 0; the quoted bracket is skipped, so the
// result is 2.
int jsonNestingDepth(std::string_view text) {
  int depth = 0, deepest = 0;
  bool inString = false, escaped = false;
  for (char c : text) {
    if (inString) {
      if (escaped)
        escaped = false;
      else if (c == '\\')
        escaped = true;
      else if (c == '"')
        inString = false;
      continue;
    }
    if (c == '"')
      inString = true;
    else if (c == '[' || c == '{')
      deepest = std::max(deepest, ++depth);
    else if (c == ']' || c == '}')
      --depth;
  }
  return deepest;
}

BridgeAnswer runCommand(const Command& command, const CommandCall& call) {
  try {
    // A command can fail in two ways, an error result or an exception, and both become a
    // rejection, so a caller on either thread handles just one kind of outcome.
    CommandResult result = command.run(call);
    if (!result) return BridgeAnswer::reject(result.error().message);
    return BridgeAnswer::resolve(std::move(result.value()));
  } catch (const std::exception& failure) {
    return BridgeAnswer::reject(std::string("command ") + call.command +
                                " failed: " + failure.what());
  }
}

// The policy, the modules and the workers are kept by reference, so they must outlive the bridge.
// The key is turned into hex once, the form it is compared in.
Bridge::Bridge(BridgeKey key, const AccessPolicy& policy, LocalOriginForms origins,
               const std::vector<Module>& modules, WorkerPool& workers, UiPoster postToUi)
    : keyHex_(bridgeKeyHex(key)),
      policy_(policy),
      origins_(std::move(origins)),
      modules_(modules),
      workers_(workers),
      postToUi_(std::move(postToUi)) {}

bool Bridge::keyMatches(const nlohmann::json& key) const {
  if (!key.is_string()) return false;
  const std::string& given = key.get_ref<const std::string&>();
  // Equal lengths also keep the index into keyHex_ within range below.
  if (given.size() != keyHex_.size()) return false;
  unsigned char difference = 0;  // no early exit: the time taken says nothing about the key
  for (std::size_t i = 0; i < given.size(); ++i)
    difference |= static_cast<unsigned char>(given[i] ^ keyHex_[i]);
  return difference == 0;
}

void Bridge::handle(const BridgeRequest& request, BridgeReply reply) const {
  // The size test comes first because it bounds the work of the depth scan and the parser. Exactly
  // 4194304 bytes still passes.
  if (request.body.size() > kMaxBridgeMessageBytes) {
    logDropped("message of " + std::to_string(request.body.size()) + " bytes is over the limit");
    return reply(std::nullopt);
  }
  // Measured on the raw text, before the parser builds nested values; 64 levels pass, 65 do not.
  if (jsonNestingDepth(request.body) > kMaxBridgeJsonDepth) {
    logDropped("message nests deeper than " + std::to_string(kMaxBridgeJsonDepth) + " levels");
    return reply(std::nullopt);
  }
  // With exceptions turned off, malformed text yields a discarded value, which the next test
  // catches.
  nlohmann::json message = nlohmann::json::parse(request.body, nullptr, false);
  if (message.is_discarded() || !message.is_object()) {
    logDropped("message is not a JSON object");
    return reply(std::nullopt);
  }
  // An absent key becomes null, which keyMatches refuses as not being a string.
  if (!keyMatches(message.value("key", nlohmann::json()))) {
    logDropped("missing or wrong per-run key");
    return reply(std::nullopt);
  }
  const nlohmann::json& name = message.value("cmd", nlohmann::json());
  if (!name.is_string()) return reply(BridgeAnswer::reject("invalid command name"));
  // Absent arguments become an empty object, but an explicit null stays null and is rejected in
  // dispatch.
  nlohmann::json args = message.value("args", nlohmann::json::object());
  // When nothing comes back, a worker holds its own copy of reply; replying here too would answer
  // twice.
  if (auto answer = dispatch(name.get<std::string>(), std::move(args), request, reply))
    reply(std::move(*answer));
}

std::optional<BridgeAnswer> Bridge::dispatch(const std::string& name, nlohmann::json args,
                                             const BridgeRequest& request,
                                             const BridgeReply& reply) const {
  // Application commands: the program defines none, and the policy has nothing to say of them.
  if (!name.starts_with("plugin:")) return BridgeAnswer::reject("Command " + name + " not found");

  // Stays empty for the channel fetch command, which skips the policy lookup.
  std::vector<CommandGrant> grants;
  if (name != kChannelFetchCommand) {
    Caller caller = classifyCaller(request.senderUrl, origins_);
    auto found = policy_.findGrants(name, request.windowLabel, request.webviewLabel, caller);
    if (!found) return BridgeAnswer::reject("Command " + name + " not allowed by ACL");
    grants = std::move(*found);
  }
  // A granted name always parses; this only keeps a malformed name away from the modules.
  std::optional<CommandName> parsed = parseCommandName(name);
  if (!parsed) return BridgeAnswer::reject("Command " + name + " not allowed by ACL");

  const std::string moduleName(parsed->module);
  const Module* module = nullptr;
  // The loop does not stop at a match, so the last module of that name is used.
  for (const Module& candidate : modules_)
    if (candidate.name == moduleName) module = &candidate;
  if (!module) return BridgeAnswer::reject("plugin " + moduleName + " not found");
  auto command = module->commands.find(parsed->command);
  if (command == module->commands.end())
    return BridgeAnswer::reject("Command " + std::string(parsed->command) + " not found");
  if (!args.is_object())
    return BridgeAnswer::reject("invalid args for command `" + std::string(parsed->command) +
                                "`: the arguments must be a JSON object");

  CommandCall call{std::string(parsed->command),      std::move(args),     std::move(grants),
                   policy_.scopeOfModule(moduleName), request.windowLabel, request.webviewLabel};
  if (command->second.thread == CommandThread::Ui) return runCommand(command->second, call);

  // Points into the modules the bridge refers to, so they must stay in place until the queued work
  // is done.
  const Command* job = &command->second;
  // Everything is captured by copy or move, since the request and reply references may be gone
  // when the worker starts.
  workers_.submit([job, call = std::move(call), reply, post = postToUi_]() {
    BridgeAnswer answer = runCommand(*job, call);
    // Posting brings the reply back to the UI thread; mutable lets the answer be moved out instead
    // of copied.
    post([reply, answer = std::move(answer)]() mutable { reply(std::move(answer)); });
  });
  return std::nullopt;
}

}  // namespace corvane
