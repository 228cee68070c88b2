/*
 * Carries the shell's requests, which name a window by its label, to the platform's native hooks.
 * A typical call asserts the UI thread, looks the label up in the window list and passes the
 * shared window to its hook. With an unknown label, calls that return a Result give an error,
 * while the others do nothing or give an empty or default answer. createEventLoop must succeed
 * first, because it marks the thread the later calls assert. Menu bars take a longer path: the
 * wanted bar is stored at once, built natively later, and replaced by the last built one should
 * that build fail.
 */
#include "shell/seam/backend.hpp"

#include <algorithm>
#include <utility>

#include "support/log.hpp"
#include "support/ui_thread.hpp"

namespace corvane {

namespace {

// A pop-up's callback that passes on its first choice only.
MenuActivated firstChoiceOnly(MenuActivated activated) {
  // Copies of the returned function share this one slot, so a choice reported through one copy
  // uses up the callback for all of them.
  auto pending = std::make_shared<MenuActivated>(std::move(activated));
  return [pending](ResourceId entry) {
    // Taken before the call: a choice that reaches this pop-up again finds nothing to report to.
    if (const MenuActivated report = std::exchange(*pending, nullptr)) report(entry);
  };
}

// A question's callback that reports its first outcome only: the native question may be answered
// and then closed, or closed twice.
PermissionAnswered answeredOnce(PermissionAnswered answered) {
  auto pending = std::make_shared<PermissionAnswered>(std::move(answered));
  // Answered with true and then closed with nothing: the first call empties the slot and reports
  // true, the second finds it empty and is dropped.
  return [pending](std::optional<bool> allowed) {
    if (const PermissionAnswered report = std::exchange(*pending, nullptr)) report(allowed);
  };
}

}  // namespace

Error windowNotFound(std::string_view label) {
  return makeError("window not found: " + std::string(label));
}

Result<void> Backend::createEventLoop() {
  if (auto loop = doCreateEventLoop(); !loop) return loop;
  // Reached only once the native loop exists; after a failure the thread stays unmarked.
  markUiThread();
  return {};
}

void Backend::createWindow(const WebViewSetup& setup, WindowCreated done) {
  assertUiThread("Backend::createWindow");
  doCreateWindow(setup, std::move(done));
}

int Backend::run(std::function<void()> onStart) {
  assertUiThread("Backend::run");
  // Posted before the loop runs, so onStart is called from inside doRun and can itself create
  // windows or end the loop.
  postToUi(std::move(onStart));
  return doRun();
}

void Backend::endLoop(int status) {
  assertUiThread("Backend::endLoop");
  // Also set once the last window's destruction has ended the loop. The first status wins:
  // endLoop(0) followed by endLoop(3) leaves 0.
  if (quitting_) return;
  exitStatus_ = status;
  // Set before the windows go. Otherwise windowDestroyed would see the list run empty and call
  // doQuit itself, ahead of the call below.
  quitting_ = true;
  // Each native window's destruction unlists it (windowDestroyed), so the list is copied first.
  const auto windows = windows_;
  // Newest first, since addWindow appends. The copied pointers also keep each window alive while
  // its hook runs.
  for (auto window = windows.rbegin(); window != windows.rend(); ++window) doDestroyWindow(*window);
  doQuit(status);
}

void Backend::addWindow(std::shared_ptr<BackendWindow> window) {
  windows_.push_back(std::move(window));
}

void Backend::windowDestroyed(const BackendWindow& window) {
  assertUiThread("Backend::windowDestroyed");
  // Compared by address, not by label, so exactly the window that reported its end is removed.
  auto found = std::find_if(windows_.begin(), windows_.end(),
                            [&window](const auto& listed) { return listed.get() == &window; });
  // A repeated report for the same window stops here and cannot quit the loop a second time.
  if (found == windows_.end()) return;
  // This may release the last owner, so `window` must not be used from here on.
  windows_.erase(found);
  // With two windows, the first to go leaves one listed and the loop runs on; the second empties
  // the list and ends it. The status is still 0 then, because only endLoop changes it, and endLoop
  // sets quitting_ too.
  if (windows_.empty() && !quitting_) {
    quitting_ = true;
    doQuit(exitStatus_);
  }
}

std::shared_ptr<BackendWindow> Backend::find(std::string_view label) const {
  for (const auto& window : windows_)
    if (window->label == label) return window;
  return nullptr;
}

// The shared pointer in the result keeps the window alive for the caller, even if a hook destroys
// it and it leaves the list.
Result<std::shared_ptr<BackendWindow>> Backend::require(std::string_view label) const {
  if (auto window = find(label)) return window;
  return windowNotFound(label);
}

std::optional<WindowSnapshot> Backend::windowSnapshot(std::string_view label) const {
  assertUiThread("Backend::windowSnapshot");
  const auto window = find(label);
  if (!window) return std::nullopt;
  return doWindowSnapshot(window);
}

std::vector<MonitorInfo> Backend::monitors() const {
  assertUiThread("Backend::monitors");
  return doMonitors();
}

std::optional<MonitorInfo> Backend::primaryMonitor() const {
  assertUiThread("Backend::primaryMonitor");
  return doPrimaryMonitor();
}

void Backend::runScript(std::string_view webviewLabel, const std::string& script) {
  assertUiThread("Backend::runScript");
  // A window that has gone drops the script without a word to the caller; loadUrl, showHtml and
  // releaseStartBackground treat it the same way.
  if (const auto window = find(webviewLabel)) doRunScript(window, script);
}

void Backend::loadUrl(std::string_view webviewLabel, const std::string& url) {
  assertUiThread("Backend::loadUrl");
  if (const auto window = find(webviewLabel)) doLoadUrl(window, url);
}

void Backend::showHtml(std::string_view webviewLabel, const std::string& html) {
  assertUiThread("Backend::showHtml");
  if (const auto window = find(webviewLabel)) doShowHtml(window, html);
}

void Backend::releaseStartBackground(std::string_view webviewLabel) {
  assertUiThread("Backend::releaseStartBackground");
  if (const auto window = find(webviewLabel)) doReleaseStartBackground(window);
}

std::optional<PhysicalPosition> Backend::cursorPosition() const {
  assertUiThread("Backend::cursorPosition");
  return doCursorPosition();
}

Result<void> Backend::windowAction(std::string_view windowLabel, WindowAction action) {
  assertUiThread("Backend::windowAction");
  auto window = require(windowLabel);
  if (!window) return window.error();
  return doWindowAction(*window, action);
}

Result<void> Backend::editingCommand(std::string_view webviewLabel, EditingCommand command) {
  assertUiThread("Backend::editingCommand");
  auto window = require(webviewLabel);
  if (!window) return window.error();
  return doEditingCommand(*window, command);
}

Result<void> Backend::toggleDevtools(std::string_view webviewLabel) {
  assertUiThread("Backend::toggleDevtools");
  auto window = require(webviewLabel);
  if (!window) return window.error();
  return doToggleDevtools(*window);
}

Result<void> Backend::popupMenu(std::string_view windowLabel, std::vector<MenuEntry> entries,
                                MenuPlacement at, MenuActivated activated) {
  assertUiThread("Backend::popupMenu");
  auto window = require(windowLabel);
  // After this refusal `activated` is never called: the error is the whole answer.
  if (!window) return window.error();
  return doPopupMenu(*window, std::move(entries), at, firstChoiceOnly(std::move(activated)));
}

Result<void> Backend::setWindowMenu(std::string_view windowLabel,
                                    std::optional<std::vector<MenuEntry>> entries,
                                    MenuActivated activated) {
  assertUiThread("Backend::setWindowMenu");
  auto found = require(windowLabel);
  if (!found) return found.error();
  BackendWindow& window = **found;
  // Stored before any native work, so activateShortcut matches the new bar's accelerators from now
  // on.
  window.menuBar = std::move(entries);
  window.menuBarActivated = window.menuBar ? std::move(activated) : nullptr;
  // If bars A, B and C are set before the loop is idle, A queues the build, B and C only replace
  // the stored bar, and the one build shows C.
  if (window.menuBarBuildPending) return {};
  // Must come before the post: by default postToUiWhenIdle runs the task at once, and
  // buildWindowMenu does nothing unless this is set. Set afterwards, it would stay true and hold
  // back later builds.
  window.menuBarBuildPending = true;
  // The weak reference lets a window close before the build without the queued task keeping it
  // alive.
  postToUiWhenIdle([this, weak = std::weak_ptr<BackendWindow>(*found)] {
    if (const auto window = weak.lock()) buildWindowMenu(window);
  });
  return {};
}

void Backend::buildWindowMenu(const std::shared_ptr<BackendWindow>& window) {
  assertUiThread("Backend::buildWindowMenu");
  if (!window->menuBarBuildPending) return;
  // Cleared before building, so a bar set while the hook runs asks for a build of its own.
  window->menuBarBuildPending = false;
  // Nobody waits for the build any more: a failure is worth a line.
  if (auto shown = showWindowMenu(window); !shown)
    logLine("menu bar not shown: " + shown.error().message);
}

Result<void> Backend::showWindowMenu(const std::shared_ptr<BackendWindow>& window) {
  if (auto shown = doSetWindowMenu(window); !shown) {
    // The window keeps the bar it shows, shortcuts included.
    window->menuBar = window->builtMenuBar;
    // The callback returns together with its bar, so the restored entries are not reported to the
    // failed bar's callback.
    window->menuBarActivated = window->builtMenuBarActivated;
    return shown;
  }
  // Recorded only after success, as the state a later failure goes back to: with A built and B
  // failing, the window has A again. Before the first success both are empty, so a failure leaves
  // no bar.
  window->builtMenuBar = window->menuBar;
  window->builtMenuBarActivated = window->menuBarActivated;
  return {};
}

Result<void> Backend::updateWindowMenu(std::string_view windowLabel, const MenuBarUpdate& update) {
  assertUiThread("Backend::updateWindowMenu");
  auto found = require(windowLabel);
  if (!found) return found.error();
  const std::shared_ptr<BackendWindow>& shared = *found;
  BackendWindow& window = *shared;
  if (!window.menuBar) return makeError("the window has no menu bar");
  // The snapshot takes the update first, so one that does not fit is refused before the native bar
  // is touched.
  if (auto applied = applyMenuBarUpdate(*window.menuBar, update); !applied) return applied;
  // The build to come shows the update with the rest.
  if (window.menuBarBuildPending) return {};
  if (auto shown = doUpdateWindowMenu(shared, update); !shown) {
    // The native bar is out of step with its snapshot: all of it again, from the snapshot.
    if (auto rebuilt = showWindowMenu(shared); !rebuilt)
      return makeError(shown.error().message + "; " + rebuilt.error().message);
    // The rebuild used a snapshot that already holds the update, so the change counts as made and
    // the first error is dropped.
    return {};
  }
  // The native bar now shows the update too; the two snapshots had the same entries.
  if (window.builtMenuBar) static_cast<void>(applyMenuBarUpdate(*window.builtMenuBar, update));
  return {};
}

std::uint32_t Backend::menuIconSize(std::string_view windowLabel) const {
  assertUiThread("Backend::menuIconSize");
  const auto window = find(windowLabel);
  return window ? doMenuIconSize(window) : kDefaultMenuIconSize;
}

Result<void> Backend::askPermission(std::string_view windowLabel, const PermissionPrompt& prompt,
                                    PermissionAnswered answered) {
  assertUiThread("Backend::askPermission");
  auto window = require(windowLabel);
  if (!window) return window.error();
  return doAskPermission(*window, prompt, answeredOnce(std::move(answered)));
}

void Backend::withdrawPermissionPrompt(std::string_view windowLabel) {
  assertUiThread("Backend::withdrawPermissionPrompt");
  if (const auto window = find(windowLabel)) doWithdrawPermissionPrompt(window);
}

Result<void> Backend::showSitePermissions(std::string_view windowLabel,
                                          const SitePermissionList& list,
                                          SitePermissionForgotten forgotten) {
  assertUiThread("Backend::showSitePermissions");
  auto window = require(windowLabel);
  if (!window) return window.error();
  // Not limited to one call, unlike the callbacks of popupMenu and askPermission, as the user may
  // forget several answers.
  return doShowSitePermissions(*window, list, std::move(forgotten));
}

bool Backend::activateShortcut(const BackendWindow& window, const KeyPress& press) {
  assertUiThread("Backend::activateShortcut");
  // The modifiers must match exactly, so adding another one sends the press on to the menu bar. So
  // does a window without onSitePermissions.
  if (press.key == "P" && press.modifiers == (kModControl | kModShift) &&
      window.callbacks.onSitePermissions) {
    // A copy: what it shows may outlive this press.
    const auto show = window.callbacks.onSitePermissions;
    show();
    return true;
  }
  if (!window.menuBar || !window.menuBarActivated) return false;
  const auto entry = matchShortcut(*window.menuBar, press);
  if (!entry) return false;
  activateMenuBarItem(window, *entry);
  return true;
}

void Backend::activateMenuBarItem(const BackendWindow& window, ResourceId entry) {
  assertUiThread("Backend::activateMenuBarItem");
  // A copy: the item may give the window a new menu bar, and with it a new callback.
  const MenuActivated activated = window.menuBarActivated;
  // Empty once the bar has been removed, so a late choice from a native bar still on show is
  // dropped.
  if (activated) activated(entry);
}

}  // namespace corvane
