// The bridge's request handling with any message text, the program's real access policy and its
// real built-in modules over a backend that reports fixed windows and monitors.
//
// Input: a key byte, a sender byte, then the message text. Key byte 0xF7: the transport could not
// read a message; 0xF8 and above: one of eight wrong keys; anything else: the run's key. Sender
// byte: modulo 5 the sending document (the custom-scheme local origin, the https local origin, the
// hosted application, "null", nothing), then modulo 2 the bridge's document origin
// (corvane://localhost or https://corvane.localhost), then modulo 2 the window ("main" or "other").
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

#include "fuzz_check.hpp"
#include "shell/bridge/bridge.hpp"
#include "shell/modules/builtin_modules.hpp"
#include "shell/modules/menu_host.hpp"
#include "shell/seam/backend.hpp"

namespace corvane {
namespace {

using fuzz::check;

MonitorInfo monitor(std::string name, std::int64_t x) {
  return MonitorInfo{std::move(name), {1920, 1080}, {x, 0}, {1920, 1040}, {x, 40}, 1.0};
}

// Fixed answers for the window "main" and two monitors; posted tasks wait in a queue until the
// fuzz target drains it, as a UI loop would run them.
class FixedBackend final : public Backend {
 public:
  LocalOrigin localOrigin() const override { return customSchemeLocalOrigin(); }
  std::string bridgeTransport() const override { return "null"; }
  FixedBackend() { addWindow(std::make_shared<BackendWindow>("main", WebViewCallbacks{})); }

  void postToUi(std::function<void()> task) override {
    std::lock_guard lock(mutex_);
    posted_.push_back(std::move(task));
    wake_.notify_one();
  }

  // Runs posted tasks until `done` holds; false when nothing more arrived for a long while.
  bool drainUntil(const std::function<bool()>& done) {
    for (;;) {
      std::function<void()> task;
      {
        std::unique_lock lock(mutex_);
        if (posted_.empty() && done()) return true;
        if (!wake_.wait_for(lock, std::chrono::seconds(10), [this] { return !posted_.empty(); }))
          return done();
        task = std::move(posted_.front());
        posted_.pop_front();
      }
      task();
    }
  }

  bool idle() {
    std::lock_guard lock(mutex_);
    return posted_.empty();
  }

 private:
  Result<void> doCreateEventLoop() override { return {}; }
  void doCreateWindow(const WebViewSetup&, WindowCreated done) override { done({}); }
  int doRun() override { return 0; }
  void doDestroyWindow(const std::shared_ptr<BackendWindow>&) override {}
  void doQuit(int) override {}

  std::optional<WindowSnapshot> doWindowSnapshot(
      const std::shared_ptr<BackendWindow>&) const override {
    WindowSnapshot window;
    window.title = "Corvane";
    window.innerSize = {1280, 800};
    window.outerSize = {1280, 837};
    window.innerPosition = {100, 137};
    window.outerPosition = {100, 100};
    window.focused = window.resizable = window.decorated = window.visible = true;
    window.currentMonitor = monitor("DP-1", 0);
    return window;
  }
  std::vector<MonitorInfo> doMonitors() const override {
    return {monitor("DP-1", 0), monitor("HDMI-1", 1920)};
  }
  std::optional<MonitorInfo> doPrimaryMonitor() const override { return monitor("DP-1", 0); }

  void doRunScript(const std::shared_ptr<BackendWindow>&, const std::string& script) override {
    // Event payloads travel as ASCII-only JSON, valid in every engine.
    for (char c : script) check(static_cast<unsigned char>(c) < 0x80, "scripts are ASCII", script);
  }

  void doLoadUrl(const std::shared_ptr<BackendWindow>&, const std::string&) override {}
  void doShowHtml(const std::shared_ptr<BackendWindow>&, const std::string&) override {}
  std::optional<PhysicalPosition> doCursorPosition() const override { return PhysicalPosition{}; }
  Result<void> doWindowAction(const std::shared_ptr<BackendWindow>&, WindowAction) override {
    return {};
  }
  Result<void> doEditingCommand(const std::shared_ptr<BackendWindow>&, EditingCommand) override {
    return {};
  }
  Result<void> doToggleDevtools(const std::shared_ptr<BackendWindow>&) override { return {}; }
  Result<void> doPopupMenu(const std::shared_ptr<BackendWindow>&, std::vector<MenuEntry>,
                           MenuPlacement, MenuActivated) override {
    return {};
  }
  Result<void> doSetWindowMenu(const std::shared_ptr<BackendWindow>&) override { return {}; }
  Result<void> doUpdateWindowMenu(const std::shared_ptr<BackendWindow>&,
                                  const MenuBarUpdate&) override {
    return {};
  }
  std::uint32_t doMenuIconSize(const std::shared_ptr<BackendWindow>&) const override { return 16; }
  void doReleaseStartBackground(const std::shared_ptr<BackendWindow>&) override {}
  // No page of the fuzzed bridge asks for a permission.
  Result<void> doAskPermission(const std::shared_ptr<BackendWindow>&, const PermissionPrompt&,
                               PermissionAnswered) override {
    return makeError("no questions here");
  }
  void doWithdrawPermissionPrompt(const std::shared_ptr<BackendWindow>&) override {}
  Result<void> doShowSitePermissions(const std::shared_ptr<BackendWindow>&,
                                     const SitePermissionList&, SitePermissionForgotten) override {
    return makeError("no list here");
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> posted_;
};

const char* const kSenders[] = {"corvane://localhost/", "https://corvane.localhost/",
                                "https://corvane.example/app/?cvn_lang=en", "null", ""};
const char* const kWindows[] = {"main", "other"};

struct World {
  BridgeKey key{};
  ShellContext context;
  FixedBackend backend;
  EventHub events{[this](const std::string& label, const std::string& script) {
    backend.runScript(label, script);
  }};
  ResourceTable resources;
  MenuHost menus{backend, events};
  std::vector<Module> modules;
  WorkerPool workers{1};
  std::optional<Bridge> customSchemeBridge;  // documents under corvane://localhost (Linux)
  std::optional<Bridge> httpsBridge;         // documents under https://corvane.localhost (Windows)

  World() : context(buildShellContext(compiledInAssetTable()).value()) {
    for (std::size_t i = 0; i < key.size(); ++i) key[i] = static_cast<std::uint8_t>(0x5A ^ i * 29);
    modules = builtInModules(ModuleServices{context, backend, events, resources, menus});
    auto post = [this](std::function<void()> task) { backend.postToUi(std::move(task)); };
    customSchemeBridge.emplace(key, context.accessPolicy, customSchemeLocalOrigin(), modules,
                               workers, post);
    httpsBridge.emplace(key, context.accessPolicy, httpsLocalOrigin(), modules, workers, post);
  }
};

World& world() {
  // Never destroyed: its worker thread is not joined while libFuzzer exits.
  static World* const instance = new World();
  return *instance;
}

std::string wrongKey(const std::string& right, std::uint8_t variant) {
  std::string changed = right;
  switch (variant & 7) {
    case 0:
      return "";
    case 1:
      return right.substr(0, right.size() - 1);
    case 2:
      return right + "0";
    case 3:
      changed[0] = right[0] == '0' ? '1' : '0';
      return changed;
    case 4:
      changed.back() = right.back() == 'a' ? 'A' : 'a';
      return changed;
    case 5:
      return std::string(right.size(), '0');
    case 6:
      changed.back() = '\0';
      return changed;
    default:
      return " " + right.substr(1);
  }
}

// A dropped request logs one line; keep the fuzzer's output readable while it happens.
template <class Run>
void withStderrSilenced(Run run) {
  const int saved = dup(STDERR_FILENO);
  const int null = open("/dev/null", O_WRONLY);
  dup2(null, STDERR_FILENO);
  run();
  dup2(saved, STDERR_FILENO);
  close(null);
  close(saved);
}

}  // namespace
}  // namespace corvane

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace corvane;
  if (size < 2) return 0;
  World& w = world();
  const std::uint8_t keyByte = data[0];
  const std::uint8_t senderByte = data[1];
  const std::string text(reinterpret_cast<const char*>(data + 2), size - 2);

  const std::string rightKey = bridgeKeyHex(w.key);
  const bool keyed = keyByte < 0xF8;
  BridgeRequest request;
  request.key = keyed ? rightKey : wrongKey(rightKey, keyByte);
  if (keyByte != 0xF7) request.message = text;
  request.senderUrl = kSenders[senderByte % 5];
  const bool customScheme = (senderByte / 5) % 2 == 0;
  request.windowLabel = request.webviewLabel = kWindows[(senderByte / 10) % 2];
  const Bridge& bridge = customScheme ? *w.customSchemeBridge : *w.httpsBridge;
  const LocalOrigin documentOrigin = customScheme ? customSchemeLocalOrigin() : httpsLocalOrigin();

  int replies = 0;
  std::optional<BridgeAnswerText> answer;
  auto reply = [&](std::optional<BridgeAnswerText> given) {
    ++replies;
    answer = std::move(given);
  };
  if (keyed) {
    bridge.handle(request, reply);
  } else {
    withStderrSilenced([&] { bridge.handle(request, reply); });
  }
  const bool settled = w.backend.drainUntil([&] { return replies > 0; });
  check(settled && replies == 1, "exactly one reply", text);
  // Each input is a new page: what the last one made goes, or memory grows with the run.
  w.resources.forgetWindow(request.windowLabel);

  if (!keyed) {
    check(!answer, "a request without the key is dropped", request.key);
  } else {
    check(answer.has_value(), "a request with the key is answered", text);
    const auto encoded = nlohmann::json::parse(answer->text, nullptr, false);
    check(encoded.is_object() && encoded.contains("ok") && encoded["ok"].is_boolean(),
          "the answer is JSON with its outcome", text);
    if (encoded["ok"] == true) {
      // Only the shell's own pages in the window "main" are granted anything.
      check(classifyCaller(request.senderUrl, documentOrigin).local,
            "only a local page gets a command run", text);
      check(request.windowLabel == "main", "only the main window gets a command run", text);
    } else {
      check(encoded.contains("error") && encoded["error"].is_string() &&
                !encoded["error"].get<std::string>().empty(),
            "a refusal says why", text);
    }
  }
  check(w.backend.idle(), "nothing is left posted", text);
  // Every input starts from pages with no listeners.
  for (const char* label : kWindows) w.events.forgetWebview(label);
  return 0;
}
