#include "shell/bridge/bridge.hpp"

#include "support/log.hpp"
#include "support/ui_thread.hpp"

namespace corvane {
namespace {

void logDropped(const std::string& why) {
  // The key is never part of the line: the log may be read by others.
  logLine("dropped a bridge request: " + why);
}

BridgeAnswer waitingRefusal(std::size_t wouldHold) {
  return BridgeAnswer::reject(
      "too many answer bytes waiting for this window: its answers would "
      "hold " +
      std::to_string(wouldHold) + " bytes, the limit is " + std::to_string(kMaxAnswerBytesWaiting) +
      "; ask for fewer at once");
}

}  // namespace

BridgeAnswer runCommand(const Command& command, const CommandCall& call) {
  try {
    CommandResult result = command.run(call);
    if (!result) return BridgeAnswer::reject(result.error().message);
    return BridgeAnswer::resolve(std::move(result.value()));
  } catch (const std::exception& failure) {
    return BridgeAnswer::reject(std::string("command ") + call.command +
                                " failed: " + failure.what());
  }
}

Bridge::Bridge(BridgeKey key, const AccessPolicy& policy, LocalOrigin documentOrigin,
               const std::vector<Module>& modules, WorkerPool& workers, UiPoster postToUi)
    : keyHex_(bridgeKeyHex(key)),
      policy_(policy),
      documentOrigin_(std::move(documentOrigin)),
      modules_(modules),
      workers_(workers),
      answers_(std::make_shared<AnswerFlow>(std::move(postToUi))) {}

bool Bridge::keyMatches(std::string_view given) const {
  if (given.size() != keyHex_.size()) return false;
  unsigned char difference = 0;  // no early exit: the time taken says nothing about the key
  for (std::size_t i = 0; i < given.size(); ++i)
    difference |= static_cast<unsigned char>(given[i] ^ keyHex_[i]);
  return difference == 0;
}

bool Bridge::admitsPageReport(std::string_view key, std::string_view senderUrl) const {
  // Both checks run, so that the time taken says nothing about the key.
  const bool keyed = keyMatches(key);
  const bool local = classifyCaller(senderUrl, documentOrigin_).local;
  return keyed && local;
}

void Bridge::handle(const BridgeRequest& request, BridgeReply reply) const {
  assertUiThread("Bridge::handle");
  // Only the shell's own script holds the key; anything else is dropped before it is read.
  if (!keyMatches(request.key)) {
    logDropped("missing or wrong per-run key");
    return reply(std::nullopt);
  }
  // From here on the request came through the page's invoke, which waits for an answer: every
  // fault gets one.
  if (auto answer = readAndDispatch(request, reply)) reply(sealBridgeAnswer(std::move(*answer)));
}

std::optional<BridgeAnswer> Bridge::readAndDispatch(const BridgeRequest& request,
                                                    const BridgeReply& reply) const {
  if (!request.message) return BridgeAnswer::reject("the bridge could not read the request");
  const std::string& text = *request.message;
  if (text.size() > kMaxBridgeMessageBytes)
    return BridgeAnswer::reject("the request of " + std::to_string(text.size()) +
                                " bytes is over the bridge's limit of " +
                                std::to_string(kMaxBridgeMessageBytes) + " bytes");
  if (jsonNestingDepth(text) > kMaxBridgeJsonDepth)
    return BridgeAnswer::reject("the request nests deeper than " +
                                std::to_string(kMaxBridgeJsonDepth) + " levels");
  // The parser takes a NUL byte for the end of its input; what followed would go unread.
  if (text.find('\0') != std::string::npos)
    return BridgeAnswer::reject("the request is not a JSON object");
  // A cut string leaves a lone surrogate; the command gets U+FFFD in its place.
  nlohmann::json message = nlohmann::json::parse(replaceLoneSurrogateEscapes(text), nullptr, false);
  if (message.is_discarded() || !message.is_object())
    return BridgeAnswer::reject("the request is not a JSON object");
  const auto name = message.find("cmd");
  if (name == message.end() || !name->is_string())
    return BridgeAnswer::reject("invalid command name");
  const auto args = message.find("args");
  return dispatch(name->get<std::string>(),
                  args == message.end() ? nlohmann::json::object() : std::move(*args), request,
                  reply);
}

std::optional<BridgeAnswer> Bridge::dispatch(const std::string& name, nlohmann::json args,
                                             const BridgeRequest& request,
                                             const BridgeReply& reply) const {
  // Application commands: the program defines none, and the policy has nothing to say of them.
  if (!name.starts_with("plugin:")) return BridgeAnswer::reject("Command " + name + " not found");

  std::vector<CommandGrant> grants;
  if (name != kChannelFetchCommand) {
    Caller caller = classifyCaller(request.senderUrl, documentOrigin_);
    auto found = policy_.findGrants(name, request.windowLabel, request.webviewLabel, caller);
    if (!found) return BridgeAnswer::reject("Command " + name + " not allowed by ACL");
    grants = std::move(*found);
  }
  // A granted name always parses; this only keeps a malformed name away from the modules.
  std::optional<CommandName> parsed = parseCommandName(name);
  if (!parsed) return BridgeAnswer::reject("Command " + name + " not allowed by ACL");

  const std::string moduleName(parsed->module);
  const Module* module = nullptr;
  for (const Module& candidate : modules_)
    if (candidate.name == moduleName) module = &candidate;
  if (!module) return BridgeAnswer::reject("plugin " + moduleName + " not found");
  auto command = module->commands.find(parsed->command);
  if (command == module->commands.end())
    return BridgeAnswer::reject("Command " + std::string(parsed->command) + " not found");
  if (!args.is_object())
    return BridgeAnswer::reject("invalid args for command `" + std::string(parsed->command) +
                                "`: the arguments must be a JSON object");

  CommandCall call{std::string(parsed->command),
                   std::move(args),
                   std::move(grants),
                   policy_.scopeOfModule(moduleName),
                   request.windowLabel,
                   request.webviewLabel,
                   {},
                   request.document};
  for (const CommandGrant& grant : call.grants)
    if (grant.scopeReference)
      if (std::optional<ScopeList> scope = policy_.scopeOfReference(*grant.scopeReference))
        call.grantScopes.push_back(std::move(*scope));
  if (command->second.thread == CommandThread::Ui) return runCommand(command->second, call);

  const Command* job = &command->second;
  workers_.submit([job, call = std::move(call), reply, answers = answers_]() {
    // Encoded here, with the result freed here: the UI thread only passes the text on.
    BridgeAnswerText answer = sealBridgeAnswer(runCommand(*job, call));
    const std::size_t bytes = answer.text.size();
    answers->send(
        call.windowLabel, bytes,
        [reply, answer = std::move(answer)](std::shared_ptr<const void> hold) mutable {
          answer.hold = std::move(hold);
          reply(std::move(answer));
        },
        [reply](std::size_t wouldHold) { reply(sealBridgeAnswer(waitingRefusal(wouldHold))); });
  });
  return std::nullopt;
}

}  // namespace corvane
