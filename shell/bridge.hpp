#pragma once
// The message bridge: one request per call from a page, checked in a fixed order (per-run key,
// caller, policy, module, command, arguments) before any module sees it.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "context/access_policy.hpp"
#include "shell/bridge_message.hpp"
#include "shell/caller.hpp"
#include "shell/module.hpp"
#include "shell/shell_settings.hpp"
#include "shell/worker_pool.hpp"

namespace corvane {

inline constexpr std::size_t kMaxBridgeMessageBytes = 4 * 1024 * 1024;
inline constexpr int kMaxBridgeJsonDepth = 64;
// Through this command the page interface collects data native code streams to a page; it needs
// no grant.
inline constexpr std::string_view kChannelFetchCommand = "plugin:channel|fetch";

struct BridgeRequest {
  std::string key;  // the per-run key as the transport carried it
  // The message text {"cmd", "args"}; nothing when the transport could not read one.
  std::optional<std::string> message;
  std::string senderUrl;    // the engine's account of the sending document, never the page's
  std::string windowLabel;  // of the window and web view the request came through
  std::string webviewLabel;
};

// Called once per request on the UI thread; nothing means the request was dropped unanswered.
using BridgeReply = std::function<void(std::optional<BridgeAnswer>)>;
using UiPoster = std::function<void(std::function<void()>)>;

class Bridge {
 public:
  // `documentOrigin`: the one origin under which the backend serves the shell's own pages.
  Bridge(BridgeKey key, const AccessPolicy& policy, LocalOrigin documentOrigin,
         const std::vector<Module>& modules, WorkerPool& workers, UiPoster postToUi);

  // On the UI thread. Asynchronous commands answer later, through postToUi.
  void handle(const BridgeRequest& request, BridgeReply reply) const;

 private:
  std::optional<BridgeAnswer> dispatch(const std::string& name, nlohmann::json args,
                                       const BridgeRequest& request,
                                       const BridgeReply& reply) const;
  std::optional<BridgeAnswer> parseAndDispatch(const std::string& text,
                                               const BridgeRequest& request,
                                               const BridgeReply& reply) const;
  bool keyMatches(std::string_view key) const;

  std::string keyHex_;
  const AccessPolicy& policy_;
  LocalOrigin documentOrigin_;
  const std::vector<Module>& modules_;
  WorkerPool& workers_;
  UiPoster postToUi_;
};

// Runs a command, turning anything it throws into a rejection text.
BridgeAnswer runCommand(const Command& command, const CommandCall& call);

}  // namespace corvane
