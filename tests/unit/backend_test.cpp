#include "shell/seam/backend.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "stub_backend.hpp"

namespace corvane {
namespace {

// Windows whose native halves the test destroys, as a user closing them would; quits and
// destructions are recorded.
class ListBackend final : public StubBackend {
 public:
  void open(const std::string& label, WebViewCallbacks callbacks = {}) {
    addWindow(std::make_shared<BackendWindow>(label, std::move(callbacks)));
  }
  // The native window went away: its destruction handler reports it.
  void close(const std::string& label) {
    if (auto window = findWindow<BackendWindow>(label)) windowDestroyed(*window);
  }
  bool press(const std::string& label, const KeyPress& key) {
    auto window = findWindow<BackendWindow>(label);
    return window && activateShortcut(*window, key);
  }
  // An item of the window's native menu bar was clicked.
  void choose(const std::string& label, ResourceId entry) {
    if (auto window = findWindow<BackendWindow>(label)) activateMenuBarItem(*window, entry);
  }

  // With `holdIdleTasks`, what waits for the loop to be idle is kept in `idleTasks` until the
  // test runs it.
  void postToUiWhenIdle(std::function<void()> task) override {
    if (!holdIdleTasks) return task();
    idleTasks.push_back(std::move(task));
  }
  void runIdleTasks() {
    for (auto tasks = std::exchange(idleTasks, {}); auto& task : tasks) task();
  }

  std::vector<int> quits;
  std::vector<std::string> destroyed;
  bool refuseMenus = false;
  bool holdIdleTasks = false;
  std::vector<std::function<void()>> idleTasks;

 private:
  void doDestroyWindow(const std::shared_ptr<BackendWindow>& window) override {
    destroyed.push_back(window->label);
    windowDestroyed(*window);
  }
  void doQuit(int status) override { quits.push_back(status); }
  Result<void> doSetWindowMenu(const std::shared_ptr<BackendWindow>& window) override {
    if (refuseMenus) return makeError("refused");
    return StubBackend::doSetWindowMenu(window);
  }
};

MenuEntry item(ResourceId rid, const char* accelerator) {
  MenuEntry entry;
  entry.rid = rid;
  entry.text = "item";
  entry.accelerator = *parseAccelerator(accelerator);
  return entry;
}

// Bars set in a row, before the loop is idle, are built once: the last one, with every update
// made to it meanwhile. Its shortcuts work from the moment it is set.
TEST(BackendBase, MenuBarsSetInARowAreBuiltOnceTheLoopIsIdle) {
  ListBackend backend;
  backend.holdIdleTasks = true;
  std::vector<ResourceId> chosen;
  for (ResourceId rid = 1; rid <= 400; ++rid)
    ASSERT_TRUE(backend.setWindowMenu("main", std::vector<MenuEntry>{item(rid, "CmdOrCtrl+S")},
                                      [&](ResourceId entry) { chosen.push_back(entry); }));
  EXPECT_TRUE(backend.press("main", KeyPress{"S", "", kModControl}));
  EXPECT_EQ(chosen, std::vector<ResourceId>{400});
  MenuBarUpdate added{MenuBarUpdate::Kind::Insert, {}, 1, {item(401, "CmdOrCtrl+O")}};
  ASSERT_TRUE(backend.updateWindowMenu("main", added));
  EXPECT_TRUE(backend.calls.windowMenus.empty());
  EXPECT_TRUE(backend.calls.menuUpdates.empty());
  EXPECT_EQ(backend.idleTasks.size(), 1u);

  backend.runIdleTasks();
  ASSERT_EQ(backend.calls.windowMenus.size(), 1u);
  const auto& built = backend.calls.windowMenus[0].second;
  ASSERT_TRUE(built && built->size() == 2u);
  EXPECT_EQ((*built)[0].rid, 400u);
  EXPECT_EQ((*built)[1].rid, 401u);
  EXPECT_TRUE(backend.calls.menuUpdates.empty());
  // Once built, a change is shown where it is, and a new bar waits for the loop again.
  ASSERT_TRUE(
      backend.updateWindowMenu("main", MenuBarUpdate{MenuBarUpdate::Kind::Remove, {}, 0, {}}));
  EXPECT_EQ(backend.calls.menuUpdates.size(), 1u);
  ASSERT_TRUE(backend.setWindowMenu("main", std::nullopt, nullptr));
  EXPECT_EQ(backend.calls.windowMenus.size(), 1u);
  backend.runIdleTasks();
  ASSERT_EQ(backend.calls.windowMenus.size(), 2u);
  EXPECT_FALSE(backend.calls.windowMenus[1].second);
  // A window gone before the loop was idle is not built for.
  ASSERT_TRUE(
      backend.setWindowMenu("main", std::vector<MenuEntry>{item(1, "CmdOrCtrl+S")}, nullptr));
  backend.close("main");
  backend.runIdleTasks();
  EXPECT_EQ(backend.calls.windowMenus.size(), 2u);
}

TEST(BackendBase, TheLastWindowClosedEndsTheLoopWithZeroOnce) {
  ListBackend backend;  // "main" is open
  backend.open("second");
  backend.close("main");
  EXPECT_TRUE(backend.quits.empty());
  backend.close("second");
  backend.close("second");
  EXPECT_EQ(backend.quits, std::vector<int>{0});
  EXPECT_EQ(backend.windowAction("second", WindowAction::Minimize).error().message,
            "window not found: second");
}

TEST(BackendBase, EndingTheLoopDestroysEveryWindowAndKeepsItsStatus) {
  ListBackend backend;
  backend.open("second");
  backend.endLoop(101);
  // Newest first; the windows' own destruction does not end the loop a second time with 0.
  EXPECT_EQ(backend.destroyed, (std::vector<std::string>{"second", "main"}));
  EXPECT_EQ(backend.quits, std::vector<int>{101});
  backend.endLoop(0);
  EXPECT_EQ(backend.quits, std::vector<int>{101});
  EXPECT_FALSE(backend.windowSnapshot("main"));
}

TEST(BackendBase, CallsAboutAnUnknownWindowAreRefusedBeforeTheBackendSeesThem) {
  ListBackend backend;
  const std::string refusal = "window not found: nope";
  EXPECT_EQ(backend.windowAction("nope", WindowAction::Close).error().message, refusal);
  EXPECT_EQ(backend.editingCommand("nope", EditingCommand::Copy).error().message, refusal);
  EXPECT_EQ(backend.toggleDevtools("nope").error().message, refusal);
  EXPECT_EQ(backend.popupMenu("nope", {}, {}, nullptr).error().message, refusal);
  EXPECT_EQ(backend.setWindowMenu("nope", std::vector<MenuEntry>{}, nullptr).error().message,
            refusal);
  backend.runScript("nope", "1");
  EXPECT_TRUE(backend.calls.windowActions.empty() && backend.calls.editing.empty() &&
              backend.calls.devtools.empty() && backend.calls.popups.empty() &&
              backend.calls.windowMenus.empty() && backend.calls.scripts.empty());
  backend.runScript("main", "1");
  EXPECT_EQ(backend.calls.scripts.size(), 1u);
}

TEST(BackendBase, AMenuBarsShortcutsActivateItsItemsUntilTheBarIsReplaced) {
  ListBackend backend;
  std::vector<ResourceId> first, second;
  ASSERT_TRUE(backend.setWindowMenu("main", std::vector<MenuEntry>{item(1, "CmdOrCtrl+S")},
                                    [&](ResourceId rid) { first.push_back(rid); }));
  const KeyPress ctrlS{"S", "", kModControl};
  EXPECT_TRUE(backend.press("main", ctrlS));
  EXPECT_FALSE(backend.press("main", KeyPress{"S", "", 0}));  // goes on to the page
  EXPECT_EQ(first, std::vector<ResourceId>{1});

  // A bar the backend cannot show leaves the one it shows, shortcuts included. The page is not
  // waiting for the native bar by then: the failure is a line on stderr.
  backend.refuseMenus = true;
  EXPECT_TRUE(backend.setWindowMenu("main", std::vector<MenuEntry>{item(2, "CmdOrCtrl+S")},
                                    [&](ResourceId rid) { second.push_back(rid); }));
  EXPECT_TRUE(backend.press("main", ctrlS));
  EXPECT_EQ(first, (std::vector<ResourceId>{1, 1}));

  backend.refuseMenus = false;
  ASSERT_TRUE(backend.setWindowMenu("main", std::vector<MenuEntry>{item(2, "CmdOrCtrl+S")},
                                    [&](ResourceId rid) { second.push_back(rid); }));
  EXPECT_TRUE(backend.press("main", ctrlS));
  EXPECT_EQ(second, std::vector<ResourceId>{2});
  ASSERT_TRUE(backend.setWindowMenu("main", std::nullopt, nullptr));
  EXPECT_FALSE(backend.press("main", ctrlS));
  EXPECT_EQ(first.size() + second.size(), 3u);
}

TEST(BackendBase, AMenuBarItemReportsThroughTheCallbackItWasChosenUnder) {
  ListBackend backend;
  backend.choose("main", 1);  // no bar: nobody to tell, and nothing breaks
  std::vector<std::string> heard;
  // Freed with the first callback, unless the callback is kept alive while it runs.
  auto name = std::make_shared<std::string>("first");
  ASSERT_TRUE(backend.setWindowMenu(
      "main", std::vector<MenuEntry>{item(1, "CmdOrCtrl+S")}, [&, name](ResourceId rid) {
        // The item gives the window another bar, and with it another callback.
        ASSERT_TRUE(backend.setWindowMenu(
            "main", std::vector<MenuEntry>{item(2, "CmdOrCtrl+S")},
            [&](ResourceId other) { heard.push_back("second " + std::to_string(other)); }));
        heard.push_back(*name + " " + std::to_string(rid));
      }));
  name.reset();
  backend.choose("main", 1);
  backend.choose("main", 2);
  EXPECT_EQ(heard, (std::vector<std::string>{"first 1", "second 2"}));
}

TEST(BackendBase, APopUpReportsItsFirstChoiceOnly) {
  ListBackend backend;
  std::vector<ResourceId> chosen;
  MenuActivated again;
  ASSERT_TRUE(backend.popupMenu("main", {item(1, "A"), item(2, "B")}, {}, [&](ResourceId rid) {
    chosen.push_back(rid);
    // A choice that reaches the pop-up again while it is reported.
    if (chosen.size() == 1) again(rid + 10);
  }));
  ASSERT_TRUE(backend.popupMenu("main", {item(3, "C")}, {},
                                [&](ResourceId rid) { chosen.push_back(rid); }));
  ASSERT_EQ(backend.calls.popups.size(), 2u);
  again = backend.calls.popups[0].activated;
  backend.calls.popups[0].activated(2);
  backend.calls.popups[0].activated(1);
  // Each pop-up reports its own.
  backend.calls.popups[1].activated(3);
  backend.calls.popups[1].activated(3);
  EXPECT_EQ(chosen, (std::vector<ResourceId>{2, 3}));
}

TEST(BackendBase, CtrlShiftPListsTheSitePermissionsBeforeAnyMenuItem) {
  ListBackend backend;
  int shown = 0;
  WebViewCallbacks callbacks;
  callbacks.onSitePermissions = [&shown] { ++shown; };
  backend.open("second", callbacks);
  int chosen = 0;
  ASSERT_TRUE(backend.setWindowMenu("second", std::vector<MenuEntry>{item(7, "Ctrl+Shift+P")},
                                    [&chosen](ResourceId) { ++chosen; }));
  struct Case {
    KeyPress press;
    bool taken;
    int shown;
  };
  const Case cases[] = {
      {KeyPress{"P", "", kModControl | kModShift}, true, 1},
      {KeyPress{"P", "", kModControl}, false, 1},
      {KeyPress{"P", "", kModControl | kModShift | kModAlt}, false, 1},
      {KeyPress{"O", "", kModControl | kModShift}, false, 1},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.press.key + " " + std::to_string(test.press.modifiers));
    EXPECT_EQ(backend.press("second", test.press), test.taken);
    EXPECT_EQ(shown, test.shown);
  }
  EXPECT_EQ(chosen, 0) << "the shell's own keys come before the page's menu";
  // A window without the shell's list leaves the keys to its menu bar and the page.
  EXPECT_FALSE(backend.press("main", KeyPress{"P", "", kModControl | kModShift}));
}

}  // namespace
}  // namespace corvane
