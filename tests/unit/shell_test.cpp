#include "shell/runtime/shell.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "context/window_icon.hpp"
#include "stub_backend.hpp"

namespace corvane {
namespace {

namespace fs = std::filesystem;

// A backend whose window creation completes whenever the test says, as WebView2's does.
class DeferredBackend final : public StubBackend {
 public:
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
    record_.pending.push_back(std::move(done));
  }
  int doRun() override { return record_.endedWith.value_or(0); }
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
    setenv("XDG_DATA_HOME", scratch_.c_str(), 1);
#endif
  }
  void TearDown() override { fs::remove_all(scratch_); }

  std::unique_ptr<Shell> build(DeferredBackend::Record& record, std::size_t windows) {
    auto context = buildShellContext(compiledInAssetTable());
    EXPECT_TRUE(context.ok());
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
  testing::internal::CaptureStderr();
  shell->run();
  // The second window waits for the first: creation is one window at a time, in list order.
  ASSERT_EQ(record.created, std::vector<std::string>{"main"});
  EXPECT_FALSE(record.endedWith);
  record.pending.at(0)(makeError("the engine could not start"));
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Failed to setup app: the engine could not start\n");
  EXPECT_EQ(record.endedWith, kExitFailure);
  EXPECT_EQ(record.created.size(), 1u);
}

TEST_F(ShellWindows, EachWindowFollowsTheOneBeforeIt) {
  DeferredBackend::Record record;
  auto shell = build(record, 2);
  shell->run();
  record.pending.at(0)({});
  EXPECT_EQ(record.created, (std::vector<std::string>{"main", "second"}));
  record.pending.at(1)({});
  EXPECT_FALSE(record.endedWith);
}

TEST_F(ShellWindows, AWindowThatNamesNoIconGetsTheProductsWindowIcon) {
  DeferredBackend::Record record;
  auto shell = build(record, 2);
  shell->run();
  record.pending.at(0)({});
  ASSERT_EQ(record.icons.size(), 2u);
  const RgbaImage product = corvaneWindowIcon();
  for (const auto& icon : record.icons) {
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->width, product.width);
    EXPECT_EQ(icon->height, product.height);
    EXPECT_EQ(icon->pixels.data(), product.pixels.data());
    EXPECT_EQ(icon->pixels.size(), product.pixels.size());
  }
}

}  // namespace
}  // namespace corvane
