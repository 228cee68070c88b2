#pragma once
// A backend with no windows of its own: tests override what they need and read what the shell
// asked of menus, window actions, editing commands and the inspector.

#include <string>
#include <vector>

#include "shell/backend.hpp"

namespace corvane {

class StubBackend : public Backend {
 public:
  struct Popup {
    std::string window;
    std::vector<MenuEntry> entries;
    MenuPlacement at;
    MenuActivated activated;
  };
  struct Calls {
    std::vector<Popup> popups;
    // Each setWindowMenu call: the window and its entries (nothing: the bar was removed).
    std::vector<std::pair<std::string, std::optional<std::vector<MenuEntry>>>> windowMenus;
    MenuActivated windowMenuActivated;
    std::vector<std::pair<std::string, WindowAction>> windowActions;
    std::vector<std::pair<std::string, EditingCommand>> editing;
    std::vector<std::string> devtools;
    std::vector<std::pair<std::string, std::string>> scripts;
    std::optional<int> endedWith;
  };

  LocalOrigin localOrigin() const override { return httpsLocalOrigin(); }
  std::string bridgeTransport() const override { return "null"; }
  Result<void> createEventLoop() override { return {}; }
  void createWindow(const WebViewSetup&, WindowCreated done) override { done({}); }
  int run(std::function<void()> onStart) override {
    onStart();
    return calls.endedWith.value_or(0);
  }
  void endLoop(int status) override { calls.endedWith = status; }
  std::optional<WindowSnapshot> windowSnapshot(std::string_view) const override { return {}; }
  std::vector<MonitorInfo> monitors() const override { return {}; }
  std::optional<MonitorInfo> primaryMonitor() const override { return {}; }
  void runScript(std::string_view label, const std::string& script) override {
    calls.scripts.emplace_back(label, script);
  }
  void loadUrl(std::string_view, const std::string&) override {}
  void postToUi(std::function<void()> task) override { task(); }

  std::optional<PhysicalPosition> cursorPosition() const override { return std::nullopt; }
  Result<void> windowAction(std::string_view label, WindowAction action) override {
    calls.windowActions.emplace_back(label, action);
    return {};
  }
  Result<void> editingCommand(std::string_view label, EditingCommand command) override {
    calls.editing.emplace_back(label, command);
    return {};
  }
  Result<void> toggleDevtools(std::string_view label) override {
    calls.devtools.emplace_back(label);
    return {};
  }
  Result<void> popupMenu(std::string_view label, std::vector<MenuEntry> entries, MenuPlacement at,
                         MenuActivated activated) override {
    calls.popups.push_back({std::string(label), std::move(entries), at, std::move(activated)});
    return {};
  }
  Result<void> setWindowMenu(std::string_view label, std::optional<std::vector<MenuEntry>> entries,
                             MenuActivated activated) override {
    calls.windowMenus.emplace_back(label, std::move(entries));
    calls.windowMenuActivated = std::move(activated);
    return {};
  }

  Calls calls;
};

}  // namespace corvane
