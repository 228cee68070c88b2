/*
 * Runs a real Shell over stub backends and watches what it asks of them. One backend holds each
 * window's completion until the test calls it, which shows the order of creation and what a late
 * failure does. The other completes at once and hands the test the page's callbacks, so the test
 * can play the page: send bridge requests, report file drops and start documents. Both write into
 * a Record owned by the test, since the shell takes ownership of the backend. The Record has to
 * outlive the shell, so each test declares it first.
 */
#include "shell/runtime/shell.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "answer_reading.hpp"
#include "context/window_icon.hpp"
#include "stub_backend.hpp"

namespace corvane {
namespace {

namespace fs = std::filesystem;

// A backend whose window creation completes whenever the test says, as WebView2's does.
class DeferredBackend final : public StubBackend {
 public:
  // Entry i of created, icons and pending belongs to the same window request, so pending.at(1)
  // exists only after the shell has asked for a second window.
  struct Record {
    std::vector<std::string> created;
    std::vector<std::optional<RgbaImage>> icons;
    std::vector<WindowCreated> pending;
    std::optional<int> endedWith;
  };
  explicit DeferredBackend(Record& record) : record_(record) {}

 protected:
  void doCreateWindow(const WebViewSetup& setup, WindowCreated done) override {
    record_.created.push_back(setup.spec.label);
    record_.icons.push_back(setup.icon);
    // Keeps the completion without calling it, so as far as the shell knows the window is still
    // being made.
    record_.pending.push_back(std::move(done));
  }
  // Returns at once instead of looping, so run() comes back with windows still pending and the
  // test carries on from there.
  int doRun() override { return record_.endedWith.value_or(0); }
  // The status goes to the record rather than to calls.endedWith. doRun reads the same place, so
  // the two overrides belong together.
  void doQuit(int status) override { record_.endedWith = status; }

 private:
  Record& record_;
};

class ShellWindows : public ::testing::Test {
 protected:
  void SetUp() override {
    // The web profile folder is made while a window is created; keep it out of the user's.
    scratch_ = fs::temp_directory_path() / "corvane-shell-test";
#ifndef _WIN32
    // The 1 replaces a value that is already set; without it a developer's own XDG_DATA_HOME would
    // win.
    setenv("XDG_DATA_HOME", scratch_.c_str(), 1);
#endif
  }
  // Removing a folder that was never made is no error, so a test that creates nothing there still
  // passes.
  void TearDown() override { fs::remove_all(scratch_); }

  // Gives a shell with the product's window and, for a count of 2, a copy of it labelled "second".
  // A higher count would repeat that label. The checks are EXPECT because ASSERT can't be used in
  // a function that returns a value.
  std::unique_ptr<Shell> build(DeferredBackend::Record& record, std::size_t windows) {
    auto context = buildShellContext(compiledInAssetTable());
    EXPECT_TRUE(context.ok());
    // A copy, not a reference: push_back below may move the list's elements.
    MainWindowSpec second = context->config.windows.at(0);
    second.label = "second";
    while (context->config.windows.size() < windows) context->config.windows.push_back(second);
    auto shell = Shell::build(*ShellSettings::defaults(), std::move(*context),
                              std::make_unique<DeferredBackend>(record));
    EXPECT_TRUE(shell.ok());
    return std::move(*shell);
  }

  fs::path scratch_;
};

TEST_F(ShellWindows, ALateFailureEndsTheRunWith101AndTheSetupMessage) {
  DeferredBackend::Record record;
  auto shell = build(record, 2);
  // Capture has to begin before run() and end after the failure is delivered, so the comparison
  // below covers everything written to stderr in between.
  testing::internal::CaptureStderr();
  shell->run();
  // The second window waits for the first: creation is one window at a time, in list order.
  ASSERT_EQ(record.created, std::vector<std::string>{"main"});
  EXPECT_FALSE(record.endedWith);
  // Delivers the failure after run() has returned, which is what makes it late. The effects are
  // checked straight after, so the shell must act within this call.
  record.pending.at(0)(makeError("the engine could not start"));
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Failed to setup app: the engine could not start\n");
  EXPECT_EQ(record.endedWith, kExitFailure);
  // The second window must not be asked for once the first has failed.
  EXPECT_EQ(record.created.size(), 1u);
}

TEST_F(ShellWindows, EachWindowFollowsTheOneBeforeIt) {
  DeferredBackend::Record record;
  auto shell = build(record, 2);
  shell->run();
  // An empty result means success. The shell asks for the next window inside this call, so
  // "second" is recorded by the time it returns.
  record.pending.at(0)({});
  EXPECT_EQ(record.created, (std::vector<std::string>{"main", "second"}));
  record.pending.at(1)({});
  // Finishing the last window must not end the run.
  EXPECT_FALSE(record.endedWith);
}

TEST_F(ShellWindows, AWindowThatNamesNoIconGetsTheProductsWindowIcon) {
  DeferredBackend::Record record;
  auto shell = build(record, 2);
  shell->run();
  // The second window's icon is recorded only once the first window completes.
  record.pending.at(0)({});
  ASSERT_EQ(record.icons.size(), 2u);
  const RgbaImage product = corvaneWindowIcon();
  for (const auto& icon : record.icons) {
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->width, product.width);
    EXPECT_EQ(icon->height, product.height);
    // Equal pointers show that both windows refer to the product's constant pixels, not to a copy.
    EXPECT_EQ(icon->pixels.data(), product.pixels.data());
    EXPECT_EQ(icon->pixels.size(), product.pixels.size());
  }
}

// A backend whose engine keeps its own drop target, so file drags come from the shell's script in
// the page; it keeps what the shell gave its one window.
class PageDropBackend final : public StubBackend {
 public:
  struct Record {
    std::vector<PageScript> scripts;
    WebViewCallbacks callbacks;
    std::optional<RgbaColor> startBackground;
  };
  explicit PageDropBackend(Record& record, bool fromPage) : record_(record), fromPage_(fromPage) {}
  bool fileDropsFromPageScript() const override { return fromPage_; }

 protected:
  // Stores the setup before reporting success, so the record is complete if the shell acts on the
  // completion at once.
  void doCreateWindow(const WebViewSetup& setup, WindowCreated done) override {
    record_.scripts = setup.scripts;
    record_.callbacks = setup.callbacks;
    record_.startBackground = setup.startBackground;
    done({});
  }

 private:
  Record& record_;
  bool fromPage_;
};

class PageFileDrops : public ShellWindows {
 protected:
  // Builds and runs a one-window shell. The caller's calls pointer reaches into the backend, so it
  // is valid only while the returned shell lives.
  std::unique_ptr<Shell> start(PageDropBackend::Record& record, bool fromPage, bool shellTakesDrops,
                               StubBackend::Calls** calls) {
    auto context = buildShellContext(compiledInAssetTable());
    EXPECT_TRUE(context.ok());
    context->config.windows.at(0).shellHandlesFileDrops = shellTakesDrops;
    // The pointer to calls is taken before the backend is moved into the shell. Moving a
    // unique_ptr leaves the object where it is, so the pointer still holds afterwards.
    auto backend = std::make_unique<PageDropBackend>(record, fromPage);
    *calls = &backend->calls;
    auto shell = Shell::build(*ShellSettings::defaults(), std::move(*context), std::move(backend));
    EXPECT_TRUE(shell.ok());
    (*shell)->run();
    return std::move(*shell);
  }
};

// Recognises the drag script by the quoted event name in its source, so renaming that event would
// make this answer false everywhere.
bool hasDragScript(const std::vector<PageScript>& scripts) {
  return std::any_of(scripts.begin(), scripts.end(), [](const PageScript& script) {
    return script.source.find("\"drag-enter\"") != std::string::npos;
  });
}

TEST_F(PageFileDrops, TheDragScriptGoesOnlyWhereThePageReportsDropsTheShellTakes) {
  // Only the first pair expects the script; each of the others switches off one of the two
  // conditions.
  for (const auto& [fromPage, shellTakesDrops] :
       {std::pair{true, true}, std::pair{true, false}, std::pair{false, true}}) {
    PageDropBackend::Record record;
    StubBackend::Calls* calls = nullptr;
    auto shell = start(record, fromPage, shellTakesDrops, &calls);
    // At least two scripts, so the key search below, which starts at index 1, has something to
    // look at.
    ASSERT_GE(record.scripts.size(), 2u);
    EXPECT_EQ(hasDragScript(record.scripts), fromPage && shellTakesDrops)
        << fromPage << shellTakesDrops;
    if (fromPage && shellTakesDrops) {
      // With the bridge, the one script that holds the key, in every frame, with the shell's
      // own origin.
      const PageScript& first = record.scripts.at(0);
      EXPECT_TRUE(hasDragScript({first}));
      EXPECT_NE(first.source.find("__CORVANE_INTERNALS__"), std::string::npos);
      EXPECT_FALSE(first.topLevelOnly);
      EXPECT_NE(first.source.find("\"https://corvane.localhost\""), std::string::npos);
    }
    // The key is this shell's own, so the search proves that no script after the first carries it.
    const std::string key = shell->settings().bridgeKeyHex();
    for (std::size_t i = 1; i < record.scripts.size(); ++i)
      EXPECT_EQ(record.scripts[i].source.find(key), std::string::npos) << "script " << i;
  }
}

TEST_F(PageFileDrops, OnlyTheShellsScriptInItsOwnPagesIsHeard) {
  PageDropBackend::Record record;
  StubBackend::Calls* calls = nullptr;
  auto shell = start(record, true, true, &calls);
  const std::string key = shell->settings().bridgeKeyHex();
  const std::string local = "https://corvane.localhost/index.html";
  // The listener has to be registered first: the test judges a drop as heard by the script run for
  // it, so without a listener the rows expecting silence would prove nothing.
  BridgeRequest listen{key,
                       R"({"cmd":"plugin:event|listen","args":{"event":"corvane://drag-drop",)"
                       R"("target":null,"handler":7}})",
                       local, "main", "main"};
  std::optional<BridgeAnswer> listening;
  // The answer is captured by reference and checked on the next line, so it must arrive before
  // this call returns.
  record.callbacks.onBridgeRequest(
      listen, [&](std::optional<BridgeAnswerText> answer) { listening = readAnswer(answer); });
  ASSERT_TRUE(listening && listening->resolved) << (listening ? listening->error : "no answer");

  const FileDropEvent drop{FileDropEvent::Kind::Drop, {"C:\\Users\\a\\one.txt"}, {12, 34}};
  // Each silent row differs from the first in one thing only: the key, or the sender's host,
  // scheme or port. A failing row therefore names the check that broke.
  const struct {
    std::string key;
    std::string sender;
    bool heard;
  } cases[] = {
      {key, local, true},
      {std::string(key.size(), '0'), local, false},
      {"", local, false},
      {key, "https://corvane.example/app/", false},
      {key, "http://corvane.localhost/", false},
      {key, "https://corvane.localhost:8443/", false},
  };
  for (const auto& c : cases) {
    // Drops the scripts of the row before; otherwise the first row's event would count as heard in
    // every later one.
    calls->scripts.clear();
    record.callbacks.onPageFileDrop(PageFileDrop{c.key, c.sender, drop});
    // Heard means that a single script carries the event's name, the dropped file and the 34 of
    // its position, so the payload is checked as well as the delivery.
    const bool heard = std::any_of(calls->scripts.begin(), calls->scripts.end(), [](const auto& s) {
      return s.second.find("corvane://drag-drop") != std::string::npos &&
             s.second.find("one.txt") != std::string::npos &&
             s.second.find("34") != std::string::npos;
    });
    EXPECT_EQ(heard, c.heard) << c.sender << " key " << (c.key == key ? "right" : "wrong");
  }
}

// The window holds the launcher's background from its first appearance; the first document from
// anywhere else lets it go, once. The shell's own documents, and failed ones that never start,
// keep it.
TEST_F(PageFileDrops, TheLaunchersBackgroundIsHeldUntilADocumentFromElsewhereStarts) {
  PageDropBackend::Record record;
  StubBackend::Calls* calls = nullptr;
  auto shell = start(record, true, true, &calls);
  ASSERT_TRUE(record.startBackground);
  EXPECT_EQ(record.startBackground->r, 0x0a);
  EXPECT_EQ(record.startBackground->b, 0x0c);
  // The steps run in order on one shell, and releasedAfter is the running total: 0, 0, 1, 1, 1.
  // The third address begins with the text of the shell's own host but is another host, so
  // comparing only the beginning would miss the release.
  const struct {
    const char* url;
    std::size_t releasedAfter;
  } steps[] = {
      {"https://corvane.localhost/", 0},
      {"https://corvane.localhost/index.html?lang=fr", 0},
      {"https://corvane.localhost.example/", 1},
      {"https://corvane.example/app/", 1},
      {"about:blank", 1},
  };
  for (const auto& step : steps) {
    record.callbacks.onDocumentStarted(step.url);
    EXPECT_EQ(calls->startBackgroundsReleased.size(), step.releasedAfter) << step.url;
  }
  EXPECT_EQ(calls->startBackgroundsReleased, std::vector<std::string>{"main"});
}

}  // namespace
}  // namespace corvane
