#pragma once
// The narrow seam between the portable shell and a platform backend. What crosses it is plain
// data: requests, answers, responses, snapshots, the origin, scripts and callbacks; the bridge,
// the context and the policy stay above it.
//
// The behaviour both backends share lives here, once: the window list, the quit state and exit
// status, "the last window destroyed ends the loop with 0", the "window not found" refusal, the
// UI-thread rule (asserted where each call enters), which menu-bar item a key press activates,
// how a chosen menu-bar item is reported, and that a pop-up reports one choice at most. A backend
// derives from Backend and implements the private hooks: it makes native windows, views and
// menus, and translates native events into the calls below. It decides nothing the shell defines.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "context/main_window_spec.hpp"
#include "context/rgba_image.hpp"
#include "resources/menu_model.hpp"
#include "resources/menu_shortcuts.hpp"
#include "shell/seam/bridge_message.hpp"
#include "shell/seam/editing_command.hpp"
#include "shell/seam/file_drop.hpp"
#include "shell/seam/http_response.hpp"
#include "shell/seam/load_failure.hpp"
#include "shell/seam/local_origin.hpp"
#include "shell/seam/menu_bar_update.hpp"
#include "shell/seam/page_script.hpp"
#include "shell/seam/permission_request.hpp"
#include "shell/seam/web_process_end.hpp"
#include "shell/seam/window_state.hpp"
#include "support/result.hpp"

namespace corvane {

// What the shell hears from a web view. All called on the UI thread.
struct WebViewCallbacks {
  std::function<HttpResponse(std::string_view url)> answerLocalRequest;
  std::function<void(const BridgeRequest&, BridgeReply)> onBridgeRequest;
  // Whether `key` is the run's bridge key (for the shell's script's own messages that are not
  // requests; the time taken says nothing about the key).
  std::function<bool(std::string_view key)> isBridgeKey;
  // A file drag the backend saw itself, or one the shell's drag script reported from the page
  // (backends whose engine keeps its own drop target; the shell checks the sender).
  std::function<void(const FileDropEvent&)> onFileDrop;
  std::function<void(const PageFileDrop&)> onPageFileDrop;
  // The main document committed to a new address (the address it now shows).
  std::function<void(const std::string& url)> onDocumentStarted;
  // The view's own document could not be loaded (child frames and subresources are the page's
  // business), as the view's LoadClock said; the backend has kept the engine's own error page
  // from showing.
  std::function<void(const FailedLoad&)> onLoadFailed;
  // The engine's content process behind the view ended while the view lives on.
  std::function<void(WebProcessEnd)> onWebProcessEnded;
  // The window's light or dark theme changed after it was made, following the system's setting
  // (`WindowSnapshot::dark` already says the new one).
  std::function<void(bool dark)> onThemeChanged;
  // A page asks for a permission; `decided` comes once, perhaps after the user has answered.
  std::function<void(const PermissionRequest&, PermissionDecided decided)> onPermissionRequest;
  // What a page at this address is to be told of a permission now, without asking: allowed,
  // blocked, or nothing while the user has not answered.
  std::function<std::optional<bool>(const std::string& documentUrl, PermissionKind kind)>
      permissionState;
  // The user pressed the keys that list the kept site permissions (Ctrl+Shift+P) in the window.
  std::function<void()> onSitePermissions;
  // The user's answers about notifications so far, for engines that tell each new content
  // process.
  std::function<RememberedNotifications()> rememberedNotifications;
};

struct WebViewSetup {
  explicit WebViewSetup(const MainWindowSpec& windowSpec) : spec(windowSpec) {}

  const MainWindowSpec& spec;
  std::optional<RgbaImage> icon;  // refers to pixels that outlive the window
  // Shown by the window and its web view from the window's first appearance until the shell lets
  // it go (releaseStartBackground): the first page's own background, so that the window shows
  // nothing brighter before that page paints. Nothing: the system's and the engine's defaults.
  std::optional<RgbaColor> startBackground;
  LocalOrigin origin;
  std::string startUrl;
  std::vector<PageScript> scripts;           // in injection order
  std::optional<std::string> dataDirectory;  // UTF-8; nothing: the engine's default location
  std::string browserArguments;              // for engines that take a command line
  bool automation = false;                   // the web view is to be driven by a WebDriver session
  WebViewCallbacks callbacks;
};

// Reported by a native menu when the user activates an entry: the entry's resource id.
using MenuActivated = std::function<void(ResourceId entry)>;

// The side, in pixels, of the square a menu item's picture is shown in when the backend cannot
// say for a window.
inline constexpr std::uint32_t kDefaultMenuIconSize = 16;

// Where a pop-up menu opens: at the pointer, or at a point in the web view in CSS pixels (the
// page's own coordinates at zoom 1; the backend scales them).
struct MenuPlacement {
  std::optional<double> x;  // both set, or neither
  std::optional<double> y;
};

enum class WindowAction { ToggleMaximize, Minimize, Close };

// Called once on the UI thread when a window and its web view exist, or with the reason they
// could not be made. It may come before createWindow returns or from a later engine callback.
using WindowCreated = std::function<void(Result<void>)>;

// The refusal of a call about a window that does not exist (or no longer does).
Error windowNotFound(std::string_view label);

// A window with its web view, as the seam knows it: each backend's window state derives from it.
// The window and its web view share the label.
struct BackendWindow {
  BackendWindow(std::string windowLabel, WebViewCallbacks webViewCallbacks)
      : label(std::move(windowLabel)), callbacks(std::move(webViewCallbacks)) {}
  virtual ~BackendWindow() = default;
  BackendWindow(const BackendWindow&) = delete;
  BackendWindow& operator=(const BackendWindow&) = delete;

  const std::string label;
  const WebViewCallbacks callbacks;
  // The menu bar the window shows, as last given, and who hears of its items.
  std::optional<std::vector<MenuEntry>> menuBar;
  MenuActivated menuBarActivated;
  // Whether the native bar is to be built again from menuBar, once the loop has nothing more
  // urgent to do (see Backend::setWindowMenu); and the bar the native one was last built from,
  // which the window keeps should a build fail.
  bool menuBarBuildPending = false;
  std::optional<std::vector<MenuEntry>> builtMenuBar;
  MenuActivated builtMenuBarActivated;
};

class Backend {
 public:
  virtual ~Backend() = default;

  // Any thread. The form of the local origin this backend's engine can serve, and a JavaScript
  // expression for the function that sends a bridge request (see bridge_transport.hpp).
  virtual LocalOrigin localOrigin() const = 0;
  virtual std::string bridgeTransport() const = 0;
  // Any thread. Whether file drags reach the shell from its drag script in the page
  // (file_drop_script.hpp) because the engine's own drop target stays in place, rather than
  // from the backend's own handling of the drag.
  virtual bool fileDropsFromPageScript() const { return false; }
  // Any thread: runs the task on the UI thread soon.
  virtual void postToUi(std::function<void()> task) = 0;
  // On the UI thread: runs the task once the events waiting now are handled, where the loop can
  // put a task behind them; by default at once, before this returns.
  virtual void postToUiWhenIdle(std::function<void()> task) { task(); }

  // Creates the event loop on the calling thread, which becomes the UI thread.
  Result<void> createEventLoop();

  // The rest: UI thread only.
  // Creates a window with its web view; the loop ends with 0 when the last window is destroyed.
  void createWindow(const WebViewSetup& setup, WindowCreated done);
  // Runs the loop, calling onStart on its first event. Returns the loop's exit status.
  int run(std::function<void()> onStart);
  // Destroys every window and ends the loop with `status`; a second call changes nothing.
  void endLoop(int status);

  std::optional<WindowSnapshot> windowSnapshot(std::string_view label) const;
  std::vector<MonitorInfo> monitors() const;
  std::optional<MonitorInfo> primaryMonitor() const;
  // Runs a script in the web view with this label; nothing when there is none.
  void runScript(std::string_view webviewLabel, const std::string& script);
  // Loads url in the web view with this label (a fresh content process if its last one ended).
  void loadUrl(std::string_view webviewLabel, const std::string& url);
  // Shows a page made from `html` in place of the web view's document, as the engine shows a
  // page from text (its address is about:blank).
  void showHtml(std::string_view webviewLabel, const std::string& html);
  // The window and its web view stop holding their start background: from now on the engine's
  // default shows wherever a document paints nothing of its own.
  void releaseStartBackground(std::string_view webviewLabel);

  // The pointer on the screen, in physical pixels; nothing where the system will not tell.
  std::optional<PhysicalPosition> cursorPosition() const;
  // Acts on the window as its title bar would. An error names what failed.
  Result<void> windowAction(std::string_view windowLabel, WindowAction action);
  // Runs the engine's editing command in the web view's focused frame, as the user's own keys
  // would (the engine refuses some editing to scripts).
  Result<void> editingCommand(std::string_view webviewLabel, EditingCommand command);
  // Opens the engine's inspector for the web view, or closes it when open.
  Result<void> toggleDevtools(std::string_view webviewLabel);
  // Shows a native pop-up menu over the window and returns without waiting for the user's
  // choice; a choice arrives later through `activated`, on the UI thread, at most once.
  Result<void> popupMenu(std::string_view windowLabel, std::vector<MenuEntry> entries,
                         MenuPlacement at, MenuActivated activated);
  // Gives the window this menu bar (nothing: no menu bar), replacing the one it had. Its items'
  // accelerators work while it is the window's at once: the backend reports key presses through
  // activateShortcut. The native bar is built once the loop is idle (postToUiWhenIdle), from the
  // bar the window has then: a page that sets many bars in a row costs one build, not one each.
  Result<void> setWindowMenu(std::string_view windowLabel,
                             std::optional<std::vector<MenuEntry>> entries,
                             MenuActivated activated);
  // Changes one part of the window's menu bar as the page changed its menu (see
  // menu_bar_update.hpp); the rest of the native bar stays as it is. Refused when the window has
  // no menu bar ("the window has no menu bar") or the update does not fit it. Should the native
  // change fail, the bar is built again from its snapshot.
  Result<void> updateWindowMenu(std::string_view windowLabel, const MenuBarUpdate& update);
  // The side of the square, in pixels, that the window's menus show an item's picture in.
  std::uint32_t menuIconSize(std::string_view windowLabel) const;
  // Puts a permission question to the user over the window, without holding up the window's
  // other events; `answered` comes once: with the answer, or with nothing when the question is
  // withdrawn or its window closes. One question at a time per window.
  Result<void> askPermission(std::string_view windowLabel, const PermissionPrompt& prompt,
                             PermissionAnswered answered);
  // Takes the window's open question away, unanswered.
  void withdrawPermissionPrompt(std::string_view windowLabel);
  // Shows the kept answers over the window, each of which the user may forget; returns at once.
  Result<void> showSitePermissions(std::string_view windowLabel, const SitePermissionList& list,
                                   SitePermissionForgotten forgotten);

 protected:
  // The window list, for the backends. A window is listed from its creation until its native
  // window is destroyed.
  void addWindow(std::shared_ptr<BackendWindow> window);
  // The native window is gone: the window leaves the list, and the last one to go ends the loop
  // with 0 unless endLoop has already ended it.
  void windowDestroyed(const BackendWindow& window);
  // The windows listed now, for what concerns them all.
  std::vector<std::shared_ptr<BackendWindow>> listedWindows() const { return windows_; }
  template <class Window>
  std::shared_ptr<Window> findWindow(std::string_view label) const {
    return std::static_pointer_cast<Window>(find(label));
  }
  // A key press in the window: the shell's own keys (Ctrl+Shift+P lists the kept site
  // permissions), else the menu-bar item whose accelerator it is. Returns whether the shell or an
  // item took the key; keys no one claims go on to the page.
  bool activateShortcut(const BackendWindow& window, const KeyPress& press);
  // An item of the window's menu bar was chosen: reported to the window's current callback.
  void activateMenuBarItem(const BackendWindow& window, ResourceId entry);
  bool quitting() const { return quitting_; }
  int exitStatus() const { return exitStatus_; }

 private:
  std::shared_ptr<BackendWindow> find(std::string_view label) const;
  Result<std::shared_ptr<BackendWindow>> require(std::string_view label) const;
  // Builds the window's native bar from its menuBar, if a build is still pending.
  void buildWindowMenu(const std::shared_ptr<BackendWindow>& window);
  // Builds the native bar from menuBar now; when that fails, the window keeps the bar it has.
  Result<void> showWindowMenu(const std::shared_ptr<BackendWindow>& window);

  // The hooks. Each is called on the UI thread, with a window that is in the list, shared so
  // that a hook can keep it (or a weak reference to it) for what it finishes later.
  virtual Result<void> doCreateEventLoop() = 0;
  // Makes the window and its view, lists it (addWindow) and reports through `done`.
  virtual void doCreateWindow(const WebViewSetup& setup, WindowCreated done) = 0;
  // Runs the native loop until doQuit; returns the status the loop ended with.
  virtual int doRun() = 0;
  // Destroys the native window; the backend's destruction handler calls windowDestroyed.
  virtual void doDestroyWindow(const std::shared_ptr<BackendWindow>& window) = 0;
  virtual void doQuit(int status) = 0;
  virtual std::optional<WindowSnapshot> doWindowSnapshot(
      const std::shared_ptr<BackendWindow>& window) const = 0;
  virtual std::vector<MonitorInfo> doMonitors() const = 0;
  virtual std::optional<MonitorInfo> doPrimaryMonitor() const = 0;
  virtual void doRunScript(const std::shared_ptr<BackendWindow>& window,
                           const std::string& script) = 0;
  virtual void doLoadUrl(const std::shared_ptr<BackendWindow>& window, const std::string& url) = 0;
  virtual void doShowHtml(const std::shared_ptr<BackendWindow>& window,
                          const std::string& html) = 0;
  virtual void doReleaseStartBackground(const std::shared_ptr<BackendWindow>& window) = 0;
  virtual std::optional<PhysicalPosition> doCursorPosition() const = 0;
  virtual Result<void> doWindowAction(const std::shared_ptr<BackendWindow>& window,
                                      WindowAction action) = 0;
  virtual Result<void> doEditingCommand(const std::shared_ptr<BackendWindow>& window,
                                        EditingCommand command) = 0;
  virtual Result<void> doToggleDevtools(const std::shared_ptr<BackendWindow>& window) = 0;
  // `activated` reports the first choice only; the backend may call it with every one.
  virtual Result<void> doPopupMenu(const std::shared_ptr<BackendWindow>& window,
                                   std::vector<MenuEntry> entries, MenuPlacement at,
                                   MenuActivated activated) = 0;
  // Shows `window->menuBar` (already set; nothing: removes the bar).
  virtual Result<void> doSetWindowMenu(const std::shared_ptr<BackendWindow>& window) = 0;
  // Shows one update, already applied to `window->menuBar`, on the native bar.
  virtual Result<void> doUpdateWindowMenu(const std::shared_ptr<BackendWindow>& window,
                                          const MenuBarUpdate& update) = 0;
  virtual std::uint32_t doMenuIconSize(const std::shared_ptr<BackendWindow>& window) const = 0;
  virtual Result<void> doAskPermission(const std::shared_ptr<BackendWindow>& window,
                                       const PermissionPrompt& prompt,
                                       PermissionAnswered answered) = 0;
  virtual void doWithdrawPermissionPrompt(const std::shared_ptr<BackendWindow>& window) = 0;
  virtual Result<void> doShowSitePermissions(const std::shared_ptr<BackendWindow>& window,
                                             const SitePermissionList& list,
                                             SitePermissionForgotten forgotten) = 0;

  std::vector<std::shared_ptr<BackendWindow>> windows_;
  bool quitting_ = false;
  int exitStatus_ = 0;
};

// Defined by the backend the build selects.
std::unique_ptr<Backend> createPlatformBackend();

}  // namespace corvane
