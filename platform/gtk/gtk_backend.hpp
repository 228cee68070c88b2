#pragma once
// GTK 3 + WebKitGTK backend. Everything here runs on the UI thread unless it says otherwise.

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <memory>
#include <vector>

#include "os/glib_owners_linux.hpp"
#include "shell/backend.hpp"

namespace corvane {

// The bridge's endpoint: pages send their requests to this scheme (gtk_bridge.cpp).
inline constexpr const char* kBridgeScheme = "ipc";

struct GtkWindowState;

class GtkBackend final : public Backend {
 public:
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
  void postToUi(std::function<void()> task) override;
  // gtk_window_actions.cpp
  std::optional<PhysicalPosition> cursorPosition() const override;
  Result<void> windowAction(std::string_view windowLabel, WindowAction action) override;
  Result<void> editingCommand(std::string_view webviewLabel, EditingCommand command) override;
  Result<void> toggleDevtools(std::string_view webviewLabel) override;
  // gtk_menu.cpp
  Result<void> popupMenu(std::string_view windowLabel, std::vector<MenuEntry> entries,
                         MenuPlacement at, MenuActivated activated) override;
  Result<void> setWindowMenu(std::string_view windowLabel,
                             std::optional<std::vector<MenuEntry>> entries,
                             MenuActivated activated) override;

  void windowDestroyed(GtkWindowState* window);

 private:
  GtkWindowState* find(std::string_view label) const;
  // find(), or the error a command about a window reports when there is none.
  Result<GtkWindowState*> require(std::string_view label) const;
  Result<void> createWindowNow(const WebViewSetup& setup);

  std::vector<std::unique_ptr<GtkWindowState>> windows_;
  int exitStatus_ = 0;
  bool quitting_ = false;
};

// A drag of files from another program over a web view: whether "enter" was reported, how many
// requests for its paths are unanswered, and where the pointer was last.
struct FileDropTracking {
  GdkDragContext* drag = nullptr;
  bool entered = false;
  bool dropping = false;
  int pending = 0;
  PhysicalPosition last;
};

// A window and what its callbacks need; outlives the widgets by one idle cycle, and callbacks
// check `alive` before touching them.
struct GtkWindowState {
  GtkBackend* backend = nullptr;
  std::string label;
  GtkWidget* window = nullptr;
  // The window's one child: the menu bar (when the page gives one) above the web view.
  GtkWidget* content = nullptr;
  GtkWidget* menuBar = nullptr;
  WebKitWebView* webView = nullptr;
  // Ours besides the view's own reference: it goes when the state is deleted, after the view.
  GObjectPtr<WebKitWebContext> webContext;
  bool alive = true;
  FileDropTracking drop;
  WebViewCallbacks callbacks;
};

// gtk_rendering.cpp: whether a GPU render node exists; gtk_init, with the toolkit's and the
// engine's GL set-up switched off where there is none; the engine's switches removed once its
// first web view exists.
bool machineHasGpu();
bool initToolkit();
void engineSwitchesRead();
// gtk_web_view.cpp
Result<WebKitWebView*> createWebView(GtkWindowState& state, const WebViewSetup& setup);
// gtk_startup_timeline.cpp: the view's steps on the start-up timeline; nothing when it is off.
#if CORVANE_STARTUP_TIMELINE
void watchStartup(WebKitWebView* view);
#else
inline void watchStartup(WebKitWebView*) {}
#endif
// gtk_scheme.cpp: the shell's own schemes (secure and CORS-enabled) and their answers.
void registerOwnScheme(WebKitWebContext* context, const char* scheme,
                       WebKitURISchemeRequestCallback answer, GtkWindowState& state);
void registerLocalOriginScheme(WebKitWebContext* context, const std::string& scheme,
                               GtkWindowState& state);
void finishSchemeRequest(WebKitURISchemeRequest* request, const HttpResponse& answer);
void failSchemeRequest(WebKitURISchemeRequest* request, const char* why);
// gtk_bridge.cpp: the bridge endpoint scheme and its address, "ipc://localhost/".
const std::string& bridgeEndpoint();
void registerBridgeScheme(WebKitWebContext* context, GtkWindowState& state);
// gtk_file_drop.cpp: drags of files from other programs go to the shell, never into the page.
void interceptFileDrops(GtkWindowState& state);
// gtk_compat.cpp
void addCompatStyles(WebKitUserContentManager* content, const LocalOrigin& origin);
// gtk_monitors.cpp
MonitorInfo describeMonitor(GdkMonitor* monitor);
// gtk_window_icon.cpp: ends the program when the pixels do not fill the icon's size.
void setWindowIcon(GtkWindow* window, const RgbaImage& icon);

}  // namespace corvane
