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

#include "os/system_text_win32.hpp"
#include "platform/win32/com_ptr.hpp"
#include "platform/win32/win32_menu.hpp"
#include "platform/win32/wv2_api.hpp"
#include "shell/backend.hpp"

namespace corvane {

class Win32Backend;

struct IconDeleter {
  void operator()(HICON icon) const { DestroyIcon(icon); }
};
using IconHandle = std::unique_ptr<std::remove_pointer_t<HICON>, IconDeleter>;

// A window, its web view and what their callbacks need. Engine callbacks hold a weak reference:
// one that arrives after the window is gone finds nothing.
struct Win32WindowState {
  Win32Backend* backend = nullptr;
  std::string label;
  HWND window = nullptr;
  IconHandle smallIcon;  // the window's (WM_SETICON); destroyed with the state, after the window
  ComPtr<ICoreWebView2Environment> environment;
  ComPtr<ICoreWebView2Controller> controller;
  ComPtr<ICoreWebView2> webView;
  WebViewCallbacks callbacks;
  LocalOrigin origin;
  std::unique_ptr<NativeMenu> menuBar;  // the window's (SetMenu); none without a menu bar
  MenuActivated menuBarActivated;
};

class Win32Backend final : public Backend {
 public:
  ~Win32Backend() override;

  LocalOrigin localOrigin() const override;
  std::string bridgeTransport() const override;
  Result<void> createEventLoop() override;
  void createWindow(const WebViewSetup& setup, WindowCreated done) override;
  int run(std::function<void()> onStart) override;
  void endLoop(int status) override;
  std::optional<WindowSnapshot> windowSnapshot(std::string_view label) const override;
  std::vector<MonitorInfo> monitors() const override;
  std::optional<MonitorInfo> primaryMonitor() const override;
  void runScript(std::string_view webviewLabel, const std::string& script) override;
  void loadUrl(std::string_view webviewLabel, const std::string& url) override;
  std::optional<PhysicalPosition> cursorPosition() const override;
  Result<void> windowAction(std::string_view windowLabel, WindowAction action) override;
  Result<void> editingCommand(std::string_view webviewLabel, EditingCommand command) override;
  Result<void> toggleDevtools(std::string_view webviewLabel) override;
  Result<void> popupMenu(std::string_view windowLabel, std::vector<MenuEntry> entries,
                         MenuPlacement at, MenuActivated activated) override;
  Result<void> setWindowMenu(std::string_view windowLabel,
                             std::optional<std::vector<MenuEntry>> entries,
                             MenuActivated activated) override;
  void postToUi(std::function<void()> task) override;  // any thread

  // From the window procedure.
  void windowDestroyed(HWND window);
  void runPostedTasks();

 private:
  Win32WindowState* find(std::string_view label) const;
  std::shared_ptr<Win32WindowState> share(std::string_view label) const;

  bool runtimeAvailable_ = false;
  HWND taskWindow_ = nullptr;  // message-only: receives the posted-task wake-ups
  std::mutex tasksLock_;
  std::deque<std::function<void()>> tasks_;  // guarded by tasksLock_
  std::vector<std::shared_ptr<Win32WindowState>> windows_;
  bool quitting_ = false;
  int exitStatus_ = 0;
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
WindowSnapshot describeWindow(HWND window);
std::vector<MonitorInfo> describeMonitors();
std::optional<MonitorInfo> describePrimaryMonitor();
// win32_menu.cpp: a command from the window's menu bar (WM_COMMAND).
void menuBarCommand(Win32WindowState& state, UINT command);
// win32_window_actions.cpp: "window not found: <label>".
Error windowNotFound(std::string_view label);
// win32_window_icon.cpp: ends the program when the pixels do not fill the image's size.
Result<IconHandle> makeIcon(const RgbaImage& image);
// win32_task_dialog.cpp: the missing-runtime dialog; returns when the user dismisses it.
void showMissingRuntimeDialog();
// wv2_web_view.cpp: the environment, controller and web view of a window; `done` once.
void createWebView(std::shared_ptr<Win32WindowState> state, const WebViewSetup& setup,
                   WindowCreated done);
// wv2_environment_options.cpp
ComPtr<ICoreWebView2EnvironmentOptions> makeEnvironmentOptions(const std::string& arguments);
// wv2_local_origin.cpp: the local origin's requests answered by the shell.
Result<void> serveLocalOrigin(const std::shared_ptr<Win32WindowState>& state);
// wv2_bridge.cpp: bridge requests as web messages.
Result<void> listenForBridgeMessages(const std::shared_ptr<Win32WindowState>& state);

}  // namespace corvane
