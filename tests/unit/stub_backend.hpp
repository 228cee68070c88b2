/*
 * Stands in for a real engine by writing down each request a test may ask about and answering at
 * once. Requests arrive through the do... hooks and land in the public calls member, which tests
 * read afterwards. Handlers that a real backend would call on a user's choice are stored there
 * too, so the test makes the choice by calling them. Two public settings, iconSize and
 * updatesFail, change the answers and can be set at any time.
 */
#pragma once
// A backend with no windows of its own: tests override what they need and read what the shell
// asked of menus, window actions, editing commands and the inspector.

#include <memory>
#include <string>
#include <vector>

#include "shell/seam/backend.hpp"

namespace corvane {

class StubBackend : public Backend {
 public:
  // The handler is kept with the entries it belongs to, so a test can pick an entry by calling
  // activated, even after later popups.
  struct Popup {
    std::string window;
    std::vector<MenuEntry> entries;
    MenuPlacement at;
    MenuActivated activated;
  };
  // The lists grow in call order and nothing here empties them, so a test that checks step by step
  // clears a list itself or compares running totals.
  struct Calls {
    std::vector<Popup> popups;
    // Each setWindowMenu call: the window and its entries (nothing: the bar was removed).
    std::vector<std::pair<std::string, std::optional<std::vector<MenuEntry>>>> windowMenus;
    // Holds only the handler from the latest setWindowMenu call, unlike the lists, which keep them
    // all.
    MenuActivated windowMenuActivated;
    // Each update of a window's bar, as the backend was asked to show it.
    std::vector<std::pair<std::string, MenuBarUpdate>> menuUpdates;
    std::vector<std::pair<std::string, WindowAction>> windowActions;
    std::vector<std::pair<std::string, EditingCommand>> editing;
    std::vector<std::string> devtools;
    std::vector<std::pair<std::string, std::string>> scripts;
    std::vector<std::string> startBackgroundsReleased;
    // Empty until the shell quits, which tells "still running" from "ended with 0".
    std::optional<int> endedWith;
    // A question stays open until the test calls answered; the stub never answers for the user.
    struct Question {
      std::string window;
      PermissionPrompt prompt;
      PermissionAnswered answered;
    };
    std::vector<Question> questions;
    // Labels only: a withdrawn question also stays in questions, so its presence there doesn't
    // mean it is still being asked.
    std::vector<std::string> withdrawn;
    std::vector<std::pair<SitePermissionList, SitePermissionForgotten>> sitePermissions;
  };

  // Every call about the window "main" reaches the hooks below; the seam answers for others.
  StubBackend() { addWindow(std::make_shared<BackendWindow>("main", WebViewCallbacks{})); }

  LocalOrigin localOrigin() const override { return httpsLocalOrigin(); }
  std::string bridgeTransport() const override { return "null"; }
  // Runs the task before returning, on the caller's thread. Tests can check its effects on the
  // next line, but a task posted from within another runs nested, not after it.
  void postToUi(std::function<void()> task) override { task(); }

  Calls calls;
  std::uint32_t iconSize = kDefaultMenuIconSize;
  // Whether the native bar takes updates; when not, the seam builds the bar again.
  bool updatesFail = false;

 protected:
  Result<void> doCreateEventLoop() override { return {}; }
  // Completes inside the request, so the shell may ask for its next window before this call
  // returns. Override it to delay or fail a window.
  void doCreateWindow(const WebViewSetup&, WindowCreated done) override { done({}); }
  // Doesn't wait for anything: it gives the status of an earlier quit, or 0 if there was none.
  int doRun() override { return calls.endedWith.value_or(0); }
  void doDestroyWindow(const std::shared_ptr<BackendWindow>&) override {}
  void doQuit(int status) override { calls.endedWith = status; }
  // No snapshot, no monitors and no cursor position: a test that needs any of them overrides the
  // hook.
  std::optional<WindowSnapshot> doWindowSnapshot(
      const std::shared_ptr<BackendWindow>&) const override {
    return {};
  }
  std::vector<MonitorInfo> doMonitors() const override { return {}; }
  std::optional<MonitorInfo> doPrimaryMonitor() const override { return {}; }
  void doRunScript(const std::shared_ptr<BackendWindow>& window,
                   const std::string& script) override {
    // Copies the label rather than keeping the window, so the record stays readable after the
    // window is gone.
    calls.scripts.emplace_back(window->label, script);
  }
  void doLoadUrl(const std::shared_ptr<BackendWindow>&, const std::string&) override {}
  void doShowHtml(const std::shared_ptr<BackendWindow>&, const std::string&) override {}
  void doReleaseStartBackground(const std::shared_ptr<BackendWindow>& window) override {
    calls.startBackgroundsReleased.push_back(window->label);
  }

  std::optional<PhysicalPosition> doCursorPosition() const override { return std::nullopt; }
  Result<void> doWindowAction(const std::shared_ptr<BackendWindow>& window,
                              WindowAction action) override {
    calls.windowActions.emplace_back(window->label, action);
    return {};
  }
  Result<void> doEditingCommand(const std::shared_ptr<BackendWindow>& window,
                                EditingCommand command) override {
    calls.editing.emplace_back(window->label, command);
    return {};
  }
  Result<void> doToggleDevtools(const std::shared_ptr<BackendWindow>& window) override {
    calls.devtools.emplace_back(window->label);
    return {};
  }
  Result<void> doPopupMenu(const std::shared_ptr<BackendWindow>& window,
                           std::vector<MenuEntry> entries, MenuPlacement at,
                           MenuActivated activated) override {
    // Takes over the entries and the handler, and returns success without choosing anything.
    calls.popups.push_back({window->label, std::move(entries), at, std::move(activated)});
    return {};
  }
  Result<void> doSetWindowMenu(const std::shared_ptr<BackendWindow>& window) override {
    // The entries and the handler come from the window object, not from parameters, so both must
    // be stored there before this hook runs.
    calls.windowMenus.emplace_back(window->label, window->menuBar);
    calls.windowMenuActivated = window->menuBarActivated;
    return {};
  }
  Result<void> doUpdateWindowMenu(const std::shared_ptr<BackendWindow>& window,
                                  const MenuBarUpdate& update) override {
    // Recorded before the refusal below, so an update that fails still shows in menuUpdates,
    // followed by a new windowMenus entry if the bar is built again.
    calls.menuUpdates.emplace_back(window->label, update);
    if (updatesFail) return makeError("the native bar refused the update");
    return {};
  }
  std::uint32_t doMenuIconSize(const std::shared_ptr<BackendWindow>&) const override {
    return iconSize;
  }
  Result<void> doAskPermission(const std::shared_ptr<BackendWindow>& window,
                               const PermissionPrompt& prompt,
                               PermissionAnswered answered) override {
    // Success here means only that the question was shown; the decision comes later through
    // answered.
    calls.questions.push_back({window->label, prompt, std::move(answered)});
    return {};
  }
  void doWithdrawPermissionPrompt(const std::shared_ptr<BackendWindow>& window) override {
    calls.withdrawn.push_back(window->label);
  }
  Result<void> doShowSitePermissions(const std::shared_ptr<BackendWindow>&,
                                     const SitePermissionList& list,
                                     SitePermissionForgotten forgotten) override {
    // Keeps the list as it was when shown, along with the handler a test calls to forget a site.
    calls.sitePermissions.push_back({list, std::move(forgotten)});
    return {};
  }
};

}  // namespace corvane
