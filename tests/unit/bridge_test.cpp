// The bridge's check order and texts, with the program's real policy and stand-in modules.
#include "shell/bridge.hpp"

#include <gtest/gtest.h>

#include <deque>
#include <mutex>
#include <stdexcept>

namespace corvane {
namespace {

using nlohmann::json;

constexpr const char* kLocal = "corvane://localhost";
constexpr const char* kRemote = "https://127.0.0.1:47443";

class BridgeTest : public ::testing::Test {
 protected:
  BridgeTest() {
    for (std::size_t i = 0; i < key_.size(); ++i) key_[i] = static_cast<std::uint8_t>(i * 17);
    keyHex_ = bridgeKeyHex(key_);

    Module window{"window", std::nullopt, {}};
    window.commands.emplace(
        "title", Command{CommandThread::Ui, [](const CommandCall& call) -> CommandResult {
                           return json{{"label", call.windowLabel}};
                         }});
    window.commands.emplace("theme",
                            Command{CommandThread::Ui, [](const CommandCall&) -> CommandResult {
                                      throw std::runtime_error("boom");
                                    }});
    Module opener{"opener", std::nullopt, {}};
    opener.commands.emplace(
        "open_url", Command{CommandThread::Worker, [](const CommandCall& call) -> CommandResult {
                              auto url = stringArg(call, "url");
                              if (!url) return url.error();
                              return json{{"url", *url}, {"scope", call.moduleScope.has_value()}};
                            }});
    Module channel{"channel", std::nullopt, {}};
    channel.commands.emplace("fetch",
                             Command{CommandThread::Ui, [](const CommandCall&) -> CommandResult {
                                       return makeError("no such channel");
                                     }});
    modules_ = {std::move(opener), std::move(window), std::move(channel)};
    bridge_.emplace(key_, policy_, corvaneLocalOriginForms({"ipc"}), modules_, workers_,
                    [this](std::function<void()> task) {
                      std::lock_guard lock(mutex_);
                      posted_.push_back(std::move(task));
                    });
  }

  std::string message(const std::string& cmd, json args = json::object()) const {
    return json{{"key", keyHex_}, {"cmd", cmd}, {"args", std::move(args)}}.dump();
  }

  // Sends a request and returns the answer, waiting for posted work; nothing when dropped.
  std::optional<BridgeAnswer> send(std::string body, std::string sender = kLocal,
                                   std::string window = "main") {
    std::optional<std::optional<BridgeAnswer>> outcome;
    bridge_->handle({std::move(body), std::move(sender), window, window},
                    [&outcome](std::optional<BridgeAnswer> answer) { outcome = answer; });
    for (int spin = 0; !outcome && spin < 5000; ++spin) {
      std::function<void()> task;
      {
        std::lock_guard lock(mutex_);
        if (!posted_.empty()) {
          task = std::move(posted_.front());
          posted_.pop_front();
        }
      }
      if (task)
        task();
      else
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(outcome.has_value()) << "no reply at all";
    return outcome.value_or(std::nullopt);
  }

  std::string rejection(std::string body, std::string sender = kLocal,
                        std::string window = "main") {
    auto answer = send(std::move(body), std::move(sender), std::move(window));
    if (!answer) return "(dropped)";
    if (answer->resolved) return "(resolved " + answer->value.dump() + ")";
    return answer->error;
  }

  BridgeKey key_{};
  std::string keyHex_;
  AccessPolicy policy_ = corvaneAccessPolicy();
  std::vector<Module> modules_;
  WorkerPool workers_{1};
  std::mutex mutex_;
  std::deque<std::function<void()>> posted_;
  std::optional<Bridge> bridge_;
};

TEST_F(BridgeTest, GrantedCommandsRun) {
  auto title = send(message("plugin:window|title"));
  ASSERT_TRUE(title && title->resolved);
  EXPECT_EQ(title->value, (json{{"label", "main"}}));
  // Asynchronous commands answer through the UI thread, with the module's scope attached.
  auto opened = send(message("plugin:opener|open_url", {{"url", "https://a.example/"}}));
  ASSERT_TRUE(opened && opened->resolved);
  EXPECT_EQ(opened->value, (json{{"url", "https://a.example/"}, {"scope", true}}));
}

TEST_F(BridgeTest, RefusalsInCheckOrder) {
  struct Case {
    std::string body;
    const char* sender;
    const char* window;
    std::string expected;
  };
  const Case cases[] = {
      {message("plugin:window|title"), kRemote, "main",
       "Command plugin:window|title not allowed by ACL"},
      {message("plugin:window|title"), "http://localhost:5173", "main",
       "Command plugin:window|title not allowed by ACL"},
      {message("plugin:window|title"), kLocal, "Main",
       "Command plugin:window|title not allowed by ACL"},
      {message("plugin:window|set_title", {{"title", "x"}}), kLocal, "main",
       "Command plugin:window|set_title not allowed by ACL"},
      {message("plugin:opener|open_path"), kLocal, "main",
       "Command plugin:opener|open_path not allowed by ACL"},
      {message("plugin:nothing|here"), kLocal, "main",
       "Command plugin:nothing|here not allowed by ACL"},
      {message("plugin:window"), kLocal, "main", "Command plugin:window not allowed by ACL"},
      {message("plugin:window|title|extra"), kLocal, "main",
       "Command plugin:window|title|extra not allowed by ACL"},
      {message("plugin:tray|new"), kLocal, "main", "plugin tray not found"},
      {message("plugin:window|is_focused"), kLocal, "main", "Command is_focused not found"},
      {message("hello"), kLocal, "main", "Command hello not found"},
      {message("hello"), kRemote, "main", "Command hello not found"},
      {message("plugin:opener|open_url"), kLocal, "main",
       "invalid args `url` for command `open_url`: command open_url missing required key url"},
      {message("plugin:opener|open_url", {{"url", 5}}), kLocal, "main",
       "invalid args `url` for command `open_url`: invalid type: number, expected a string"},
      {message("plugin:window|title", json::array()), kLocal, "main",
       "invalid args for command `title`: the arguments must be a JSON object"},
      {message("plugin:window|theme"), kLocal, "main", "command theme failed: boom"},
      // The data channel needs no grant, so even a remote page reaches the module.
      {message("plugin:channel|fetch"), kRemote, "main", "no such channel"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(rejection(c.body, c.sender, c.window), c.expected) << c.body;
}

TEST_F(BridgeTest, DropsWhatCannotBeTrusted) {
  std::string deep(200, '[');
  deep += std::string(200, ']');
  const std::string cases[] = {
      json{{"cmd", "plugin:window|title"}, {"args", json::object()}}.dump(),
      json{{"key", "00"}, {"cmd", "plugin:window|title"}}.dump(),
      json{{"key", keyHex_.substr(0, 31) + "0"}, {"cmd", "plugin:window|title"}}.dump(),
      json{{"key", 12}, {"cmd", "plugin:window|title"}}.dump(),
      "{not json",
      "[]",
      "",
      R"({"key":")" + keyHex_ + R"(","cmd":"plugin:window|title","args":)" + deep + "}",
      R"({"key":")" + keyHex_ + R"(","cmd":"hello","pad":")" +
          std::string(kMaxBridgeMessageBytes, 'x') + "\"}",
  };
  for (const std::string& body : cases) {
    ::testing::internal::CaptureStderr();
    auto answer = send(body, kLocal);
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(answer.has_value()) << body.substr(0, 80);
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
    EXPECT_EQ(log.find(keyHex_), std::string::npos) << "the key must never be logged";
  }
}

TEST(BridgeJson, NestingDepthIgnoresBracketsInStrings) {
  EXPECT_EQ(jsonNestingDepth(R"({"a":[1,{"b":2}]})"), 3);
  EXPECT_EQ(jsonNestingDepth(R"({"a":"[[[[\"[[["})"), 1);
  EXPECT_EQ(jsonNestingDepth("plain"), 0);
}

}  // namespace
}  // namespace corvane
