#pragma once
// Win32 + WebView2 backend. Everything here runs on the UI thread (the thread that created the
// event loop, a COM single-threaded apartment) unless it says otherwise.

// <windows.h> must come first: the other system headers build on its types.
#include <windows.h>

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <type_traits>
#include <vector>

#include "os/com_ptr_win32.hpp"
#include "os/system_text_win32.hpp"
#include "platform/win32/wv2_runtime/wv2_api.hpp"
#include "shell/seam/backend.hpp"
#include "shell/seam/file_drop_sequence.hpp"
#include "shell/seam/load_clock.hpp"

namespace corvane {

class Win32Backend;

struct IconDeleter {
  void operator()(HICON icon) const { DestroyIcon(icon); }
};
using IconHandle = std::unique_ptr<std::remove_pointer_t<HICON>, IconDeleter>;

// A window, its web view and what their callbacks need. Engine callbacks hold a weak reference:
// one that arrives after the window is gone finds nothing.
struct FrameLink;  // a child frame the bridge follows (wv2_bridge.cpp)
struct WebViewRecipe;
// A native menu tree (win32_menu.hpp, which only the menu code needs), freed there too.
class NativeMenu;
struct NativeMenuDeleter {
  void operator()(NativeMenu* menu) const;
};

struct Win32WindowState final : BackendWindow {
  using BackendWindow::BackendWindow;

  Win32Backend* backend = nullptr;
  HWND window = nullptr;
  IconHandle smallIcon;  // the window's (WM_SETICON); destroyed with the state, after the window
  ComPtr<ICoreWebView2Environment> environment;
  ComPtr<ICoreWebView2Controller> controller;
  ComPtr<ICoreWebView2> webView;
  LocalOrigin origin;
  // Held until the shell lets it go: the colour the window clears to and the engine shows before
  // a page paints (wv2_web_view.cpp).
  std::optional<RgbaColor> startBackground;
  // The window's (SetMenu); none without a menu bar.
  std::unique_ptr<NativeMenu, NativeMenuDeleter> nativeMenuBar;
  // Which document the view shows, as its messages tell (wv2_bridge.cpp), and the child frames
  // whose calls the bridge answers, until each is destroyed.
  DocumentTokens documents;
  std::vector<std::shared_ptr<FrameLink>> frames;
  // What the page's listeners have heard of the file drag the shell's script reports.
  FileDropSequence fileDrops;
  // What the web view was made from (wv2_web_view.cpp), to make it again in the same window when
  // the engine's browser process ends; and whether that is under way.
  std::shared_ptr<const WebViewRecipe> recipe;
  bool remaking = false;
  std::function<HRESULT(ICoreWebView2&)> waitingLoad;  // asked for while remaking
  // Whether the system asked for dark apps when it last said (the title bar and `theme` agree),
  // and whether it has been asked yet: the first answer, as the window is made, is no change.
  bool dark = false;
  bool themeRead = false;
  // The view's document loads (wv2_navigation.cpp); the window's timer stops one when no answer
  // comes in time. An aborted one waits a moment before the shell's page shows: it may be a
  // download the engine has yet to announce.
  LoadClock loads;
  std::optional<FailedLoad> abortedLoad;
  // While the page holds a fullscreen element the window fills its monitor without a frame
  // (wv2_full_screen.cpp); what it had before, to be given back.
  bool fillsScreen = false;
  WINDOWPLACEMENT windowedPlacement{};
  LONG_PTR windowedStyle = 0;
  LONG_PTR windowedExtendedStyle = 0;
  HMENU windowedMenu = nullptr;
  // The permission question put to the user over the window (win32_permission_prompt.cpp): asked
  // (its dialog may not stand yet), and the dialog once it stands.
  bool permissionAsked = false;
  HWND permissionDialog = nullptr;
};

// The backend's state of a window the base hands to a hook.
inline std::shared_ptr<Win32WindowState> win32Window(const std::shared_ptr<BackendWindow>& window) {
  return std::static_pointer_cast<Win32WindowState>(window);
}

class Win32Backend final : public Backend {
 public:
  ~Win32Backend() override;

  LocalOrigin localOrigin() const override;
  std::string bridgeTransport() const override;
  // The engine's drop target stays: file drags come from the shell's script in the page.
  bool fileDropsFromPageScript() const override { return true; }
  void postToUi(std::function<void()> task) override;  // any thread

  // From the window procedure.
  void destroyed(Win32WindowState& state);
  void runPostedTasks();
  // A key pressed in the window or offered by its engine (win32_keys.cpp): whether a menu-bar
  // item took it; keys no item claims go on to the page.
  bool keyPressed(Win32WindowState& state, const KeyPress& press);
  // A command from the window's menu bar (WM_COMMAND; win32_menu.cpp).
  void menuBarCommand(Win32WindowState& state, UINT command);

 private:
  Result<void> doCreateEventLoop() override;
  void doCreateWindow(const WebViewSetup& setup, WindowCreated done) override;
  int doRun() override;
  void doDestroyWindow(const std::shared_ptr<BackendWindow>& window) override;
  void doQuit(int status) override;
  // win32_monitors.cpp
  std::optional<WindowSnapshot> doWindowSnapshot(
      const std::shared_ptr<BackendWindow>& window) const override;
  std::vector<MonitorInfo> doMonitors() const override;
  std::optional<MonitorInfo> doPrimaryMonitor() const override;
  void doRunScript(const std::shared_ptr<BackendWindow>& window,
                   const std::string& script) override;
  void doLoadUrl(const std::shared_ptr<BackendWindow>& window, const std::string& url) override;
  void doShowHtml(const std::shared_ptr<BackendWindow>& window, const std::string& html) override;
  void doReleaseStartBackground(const std::shared_ptr<BackendWindow>& window) override;
  void loadOnWebView(const std::shared_ptr<BackendWindow>& window,
                     std::function<HRESULT(ICoreWebView2&)> load);
  // win32_window_actions.cpp
  std::optional<PhysicalPosition> doCursorPosition() const override;
  Result<void> doWindowAction(const std::shared_ptr<BackendWindow>& window,
                              WindowAction action) override;
  Result<void> doEditingCommand(const std::shared_ptr<BackendWindow>& window,
                                EditingCommand command) override;
  Result<void> doToggleDevtools(const std::shared_ptr<BackendWindow>& window) override;
  // win32_menu.cpp
  Result<void> doPopupMenu(const std::shared_ptr<BackendWindow>& window,
                           std::vector<MenuEntry> entries, MenuPlacement at,
                           MenuActivated activated) override;
  Result<void> doSetWindowMenu(const std::shared_ptr<BackendWindow>& window) override;
  Result<void> doUpdateWindowMenu(const std::shared_ptr<BackendWindow>& window,
                                  const MenuBarUpdate& update) override;
  std::uint32_t doMenuIconSize(const std::shared_ptr<BackendWindow>& window) const override;
  // win32_permission_prompt.cpp
  Result<void> doAskPermission(const std::shared_ptr<BackendWindow>& window,
                               const PermissionPrompt& prompt,
                               PermissionAnswered answered) override;
  void doWithdrawPermissionPrompt(const std::shared_ptr<BackendWindow>& window) override;
  Result<void> doShowSitePermissions(const std::shared_ptr<BackendWindow>& window,
                                     const SitePermissionList& list,
                                     SitePermissionForgotten forgotten) override;

  // win32_keys.cpp: a key for a menu-bar shortcut that reached the loop itself.
  bool takeShortcut(const MSG& message);

  bool runtimeAvailable_ = false;
  HWND taskWindow_ = nullptr;  // message-only: receives the posted-task wake-ups
  std::mutex tasksLock_;
  std::deque<std::function<void()>> tasks_;  // guarded by tasksLock_
};

// win32_dpi.cpp: per-monitor DPI awareness for the process, once.
void makeProcessPerMonitorDpiAware();
UINT dpiOfWindow(HWND window);
// win32_window.cpp
Result<void> registerWindowClasses(Win32Backend& backend);
// Sets `icon`, when there is one, as the window's small icon; fails before any window exists when
// the system refuses to make it.
Result<HWND> createMainWindow(const MainWindowSpec& spec, const std::optional<RgbaImage>& icon,
                              Win32WindowState& state);
HWND createTaskWindow(Win32Backend& backend);
void fitWebViewToWindow(Win32WindowState& state);
// The window state of one of the program's main windows; nullptr for any other window.
Win32WindowState* mainWindowState(HWND window);
// win32_menu.cpp: the window destroyed, and its menu bar with it.
void menuBarWindowDestroyed(Win32WindowState& state);
// win32_keys.cpp: the engine's keys offered to the menu bar first; the keys of an editing command
// typed into the engine, once the loop is back from whatever asked for it.
Result<void> listenForShortcuts(const std::shared_ptr<Win32WindowState>& state);
void typeEditingKeys(const std::shared_ptr<Win32WindowState>& state, EditingCommand command);
// win32_theme.cpp: the apps' light or dark setting read again, and the title bar made to match;
// a change after the first reading is reported to the shell.
void followSystemTheme(Win32WindowState& state, HWND window);
// win32_window_icon.cpp: ends the program when the pixels do not fill the image's size.
Result<IconHandle> makeIcon(const RgbaImage& image);
// win32_task_dialog.cpp: the missing-runtime dialog; returns when the user dismisses it.
void showMissingRuntimeDialog();
// wv2_web_view.cpp: the environment, controller and web view of a window; `done` once.
// After the engine's browser process ended the view is dead: a new environment and controller are
// made in the same window from the same setup (profile, arguments, settings, handlers, scripts),
// and `load` (a navigation, or a page from text) runs on the new view once its scripts are in.
// A load asked for while that is under way replaces the one waiting.
// Closes the controller and lets go of the view, its frames and environment.
void dropDeadWebView(Win32WindowState& state);
void remakeWebView(const std::shared_ptr<Win32WindowState>& state,
                   std::function<HRESULT(ICoreWebView2&)> load);
void createWebView(std::shared_ptr<Win32WindowState> state, const WebViewSetup& setup,
                   WindowCreated done);
// wv2_environment_options.cpp
ComPtr<ICoreWebView2EnvironmentOptions> makeEnvironmentOptions(const std::string& arguments);
// wv2_local_origin.cpp: the local origin's requests answered by the shell.
Result<void> serveLocalOrigin(const std::shared_ptr<Win32WindowState>& state);
// wv2_navigation.cpp: failed and unanswered navigations of the view's document; the window's
// timers call navigationTimerFired (WM_TIMER with one of these ids).
inline constexpr UINT_PTR kAnswerTimerId = 1;
inline constexpr UINT_PTR kAbortedLoadTimerId = 2;
Result<void> watchNavigation(const std::shared_ptr<Win32WindowState>& state);
void navigationTimerFired(Win32WindowState& state, UINT_PTR timer);
// wv2_context_menu.cpp: the engine's context menus with only the items both systems offer; the
// inspector only with developer tools on.
Result<void> filterContextMenus(const std::shared_ptr<Win32WindowState>& state, bool inspector);
// wv2_full_screen.cpp: the window follows the page's fullscreen element; Escape leaves it.
Result<void> followFullScreenElement(const std::shared_ptr<Win32WindowState>& state);
void leavePageFullScreen(Win32WindowState& state);
// wv2_permissions.cpp: the engine's permission requests, decided by the shell.
Result<void> listenForPermissions(const std::shared_ptr<Win32WindowState>& state);
// wv2_bridge.cpp: bridge requests as web messages.
Result<void> listenForBridgeMessages(const std::shared_ptr<Win32WindowState>& state);

}  // namespace corvane
