#pragma once
// The message bridge: one request per call from a page, checked in a fixed order (per-run key,
// caller, policy, module, command, arguments) before any module sees it.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "context/access_policy.hpp"
#include "shell/bridge/answer_flow.hpp"
#include "shell/bridge/bridge_json.hpp"
#include "shell/bridge/caller.hpp"
#include "shell/bridge/module.hpp"
#include "shell/bridge/shell_settings.hpp"
#include "shell/bridge/worker_pool.hpp"
#include "shell/seam/bridge_message.hpp"

namespace corvane {

inline constexpr std::size_t kMaxBridgeMessageBytes = 4 * 1024 * 1024;
inline constexpr int kMaxBridgeJsonDepth = 64;
// Through this command the page interface collects data native code streams to a page; it needs
// no grant.
inline constexpr std::string_view kChannelFetchCommand = "plugin:channel|fetch";

class Bridge {
 public:
  // `documentOrigin`: the one origin under which the backend serves the shell's own pages.
  Bridge(BridgeKey key, const AccessPolicy& policy, LocalOrigin documentOrigin,
         const std::vector<Module>& modules, WorkerPool& workers, UiPoster postToUi);

  // On the UI thread. Asynchronous commands answer later, through postToUi.
  void handle(const BridgeRequest& request, BridgeReply reply) const;
  // Whether a report that a script of the shell's sends from a page (not a request) came from
  // that script in one of the shell's own documents: the per-run key, and a local caller.
  bool admitsPageReport(std::string_view key, std::string_view senderUrl) const;
  // Whether `key` is the run's key, in constant time.
  bool keyMatches(std::string_view key) const;

 private:
  std::optional<BridgeAnswer> dispatch(const std::string& name, nlohmann::json args,
                                       const BridgeRequest& request,
                                       const BridgeReply& reply) const;
  // Nothing when the answer comes later, from a worker.
  std::optional<BridgeAnswer> readAndDispatch(const BridgeRequest& request,
                                              const BridgeReply& reply) const;

  std::string keyHex_;
  const AccessPolicy& policy_;
  LocalOrigin documentOrigin_;
  const std::vector<Module>& modules_;
  WorkerPool& workers_;
  std::shared_ptr<AnswerFlow> answers_;  // shared with the workers' tasks
};

// Runs a command, turning anything it throws into a rejection text.
BridgeAnswer runCommand(const Command& command, const CommandCall& call);

}  // namespace corvane
