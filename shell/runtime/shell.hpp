#pragma once
// The runtime: owns the context, the modules and the backend, opens the configured windows on
// the loop's first event and runs until the last window is gone.

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "context/shell_context.hpp"
#include "resources/resource_table.hpp"
#include "shell/bridge/bridge.hpp"
#include "shell/bridge/shell_settings.hpp"
#include "shell/bridge/worker_pool.hpp"
#include "shell/modules/event_hub.hpp"
#include "shell/modules/menu_host.hpp"
#include "shell/permissions/permission_broker.hpp"
#include "shell/permissions/permission_store.hpp"
#include "shell/runtime/web_process_recovery.hpp"
#include "shell/seam/backend.hpp"
#include "shell/seam/exit_status.hpp"

namespace corvane {

class Shell {
 public:
  // Creates the event loop on the calling thread and registers the built-in modules after the
  // ones the settings already hold.
  static Result<std::unique_ptr<Shell>> build(ShellSettings settings, ShellContext context,
                                              std::unique_ptr<Backend> backend);

  // Runs the loop; returns its exit status (0 after the last window closed, 101 when a window
  // could not be created, after "Failed to setup app: ..." on standard error).
  int run();

  const ShellContext& context() const { return context_; }
  const ShellSettings& settings() const { return settings_; }

  // The scripts every web view of the window receives: the bridge scripts (the invoke function,
  // with the drag script where the page reports file drags, then the page interface scripts of
  // the context), then the module scripts in module order.
  std::vector<PageScript> startupScripts(const MainWindowSpec& spec) const;

 private:
  Shell(ShellSettings settings, ShellContext context, std::unique_ptr<Backend> backend);
  // Creates the created-at-start windows from `index` on, one after another in list order.
  void createConfiguredWindows(std::size_t index);
  Result<WebViewSetup> webViewSetup(const MainWindowSpec& spec);
  void reportFileDrop(const std::string& webviewLabel, const FileDropEvent& drop);
  void reportPageFileDrop(const std::string& webviewLabel, const PageFileDrop& drop);
  void recoverWebProcess(const std::string& webviewLabel, WebProcessEnd why);
  // The remembered permissions, read once, from the first window's profile folder (nothing: kept
  // for the run only), and the broker that decides with them.
  void openPermissions(const std::optional<std::string>& profileFolder);
  // The kept answers over the window, for the user to forget one.
  void showSitePermissions(const std::string& window);

  ShellSettings settings_;
  const ShellContext context_;
  std::unique_ptr<Backend> backend_;
  EventHub events_;
  ResourceTable resources_;
  MenuHost menus_;
  WorkerPool workers_;
  std::optional<Bridge> bridge_;
  // Per web view label; UI thread only.
  std::map<std::string, WebProcessRecovery> recoveries_;
  // The web views that still hold their start background.
  std::set<std::string> heldBackgrounds_;
  std::optional<PermissionStore> permissions_;
  std::optional<PermissionBroker> broker_;
};

}  // namespace corvane
