#pragma once
// Events between native code and pages: which page listens for what, and delivery. UI thread only.

#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include <nlohmann/json.hpp>

namespace corvane {

// Runs a script in the document of the web view with this label.
using ScriptRunner =
    std::function<void(const std::string& webviewLabel, const std::string& script)>;

// A page's event payload, as the JSON text each listening page is sent, may be this many bytes:
// each delivery runs a script of that size on the UI thread, which a payload of a megabyte held
// for a fifth of a second, and the engine hands the shell many requests in one turn (a hundred
// payloads of 256 KiB sent at once held it 0.9 s).
inline constexpr std::size_t kMaxEventPayloadBytes = 64 * 1024;

class EventHub {
 public:
  explicit EventHub(ScriptRunner run) : run_(std::move(run)) {}

  // Event names are limited to letters, digits, "-", "/", ":" and "_", so they never need quoting
  // rules of their own anywhere they travel.
  static bool validEventName(std::string_view name);

  void listen(const std::string& webviewLabel, const std::string& event, std::int64_t handler);
  void unlisten(const std::string& webviewLabel, const std::string& event, std::int64_t handler);
  // A new document starts with no listeners: the old page's handlers are gone.
  void forgetWebview(const std::string& webviewLabel);

  void emit(const std::string& event, const nlohmann::json& payload);
  void emitTo(const std::string& webviewLabel, const std::string& event,
              const nlohmann::json& payload);

  bool listening(const std::string& webviewLabel, const std::string& event) const;
  // The payload as a delivery writes it into its script: ASCII-only JSON.
  static std::string payloadText(const nlohmann::json& payload);

 private:
  void deliver(const std::string& webviewLabel, const std::string& event,
               const nlohmann::json& payload);

  ScriptRunner run_;
  std::map<std::string, std::map<std::string, std::set<std::int64_t>>> listeners_;
};

}  // namespace corvane
