#pragma once
// GTK 3 + WebKitGTK backend. Everything here runs on the UI thread unless it says otherwise.

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <memory>
#include <optional>
#include <vector>

#include "os/glib_owners_linux.hpp"
#include "shell/seam/backend.hpp"
#include "shell/seam/desktop_theme.hpp"
#include "shell/seam/file_drop_sequence.hpp"
#include "shell/seam/load_clock.hpp"
#include "shell/seam/popup_windows.hpp"

namespace corvane {

// The bridge's endpoint: pages send their requests to this scheme (webkit_bridge.cpp).
inline constexpr const char* kBridgeScheme = "ipc";

struct GtkWindowState;
// webkit_downloads.cpp: a window's downloads and its download bar.
struct WindowDownloads;
struct GtkPopupState;

// gtk_theme.cpp: the desktop's light or dark setting, from its settings service on the session bus
// when there is one and from the toolkit's settings, applied to the toolkit for every window and
// the engine. Made once the toolkit is up; it reports each change after that.
class DesktopTheme : public std::enable_shared_from_this<DesktopTheme> {
 public:
  static std::shared_ptr<DesktopTheme> follow(std::function<void(bool dark)> changed);
  ~DesktopTheme();
  DesktopTheme(const DesktopTheme&) = delete;
  DesktopTheme& operator=(const DesktopTheme&) = delete;

  bool dark() const { return dark_; }

 private:
  explicit DesktopTheme(std::function<void(bool dark)> changed);
  void start();
  void connected(GObjectPtr<GDBusConnection> connection, GError* error);
  void read(const char* method);
  static void readOneAnswered(GObject* connection, GAsyncResult* result, gpointer data);
  static void readAnswered(GObject* connection, GAsyncResult* result, gpointer data);
  static void answered(GObject* connection, GAsyncResult* result, gpointer data, bool wrapped);
  // The first read, waited for briefly (gtk_theme.cpp says why).
  void readFirst();
  // The answer to a read (null, with the error, when there is none).
  void takeReply(GVariant* reply, GError* error, bool wrapped);
  void settingChanged(GVariant* parameters);
  void received(GVariant* value);
  void setDesktop(std::optional<ColorScheme> scheme);
  void themeNameChanged();
  // Applies the setting once the loop is idle; applyNow at once.
  void settle();
  void applyNow();
  void applyToToolkit(bool dark);
  void complain(const std::string& what);

  const std::function<void(bool dark)> changed_;
  GtkSettings* const settings_;  // the toolkit's, for the program's life
  ToolkitTheme toolkit_;
  std::optional<ColorScheme> desktop_;  // nothing until the desktop has said, or when it cannot
  bool dark_ = false;
  bool heardChange_ = false;  // a change came before the first answer, which is then older
  bool complained_ = false;
  gulong themeNameHandler_ = 0;
  std::string busAddress_;
  GObjectPtr<GCancellable> cancellable_;
  GObjectPtr<GDBusConnection> connection_;
  guint subscription_ = 0;
  guint settleSource_ = 0;
};

class GtkBackend final : public Backend {
 public:
  LocalOrigin localOrigin() const override;
  std::string bridgeTransport() const override;
  void postToUi(std::function<void()> task) override;
  void postToUiWhenIdle(std::function<void()> task) override;

  // From the window's signal handlers.
  void destroyed(const GtkWindowState& window);
  bool keyPressed(const GtkWindowState& window, const KeyPress& press);

  // webkit_popups.cpp: a window a page opens for itself: the new view, related to `opener`, or
  // null when none may open. For the engine's `create` it appears when the engine says, sized
  // from the request when `sizedByPage`; with `load` it loads that at once and appears. Its label
  // while it is open; its end.
  GtkWidget* openPopup(WebKitWebView* opener, bool sizedByPage, WebKitURIRequest* load = nullptr);
  std::optional<std::string> popupLabel(WebKitWebView* view) const;
  void popupDestroyed(const GtkPopupState& popup);
  // The listed window whose engine context this is (the one a pop-up's opener chain started in).
  std::shared_ptr<GtkWindowState> contextOwner(WebKitWebContext* context) const;

 private:
  // webkit_popups.cpp: every pop-up goes with the program.
  void closePopups();

  // gtk_theme.cpp: tells every window.
  void themeChanged(bool dark);

  Result<void> createWindowNow(const WebViewSetup& setup);

  Result<void> doCreateEventLoop() override;
  void doCreateWindow(const WebViewSetup& setup, WindowCreated done) override;
  int doRun() override;
  void doDestroyWindow(const std::shared_ptr<BackendWindow>& window) override;
  void doQuit(int status) override;
  // gtk_monitors.cpp
  std::optional<WindowSnapshot> doWindowSnapshot(
      const std::shared_ptr<BackendWindow>& window) const override;
  std::vector<MonitorInfo> doMonitors() const override;
  std::optional<MonitorInfo> doPrimaryMonitor() const override;
  void doRunScript(const std::shared_ptr<BackendWindow>& window,
                   const std::string& script) override;
  void doLoadUrl(const std::shared_ptr<BackendWindow>& window, const std::string& url) override;
  void doShowHtml(const std::shared_ptr<BackendWindow>& window, const std::string& html) override;
  void doReleaseStartBackground(const std::shared_ptr<BackendWindow>& window) override;
  // gtk_window_actions.cpp
  std::optional<PhysicalPosition> doCursorPosition() const override;
  Result<void> doWindowAction(const std::shared_ptr<BackendWindow>& window,
                              WindowAction action) override;
  Result<void> doEditingCommand(const std::shared_ptr<BackendWindow>& window,
                                EditingCommand command) override;
  Result<void> doToggleDevtools(const std::shared_ptr<BackendWindow>& window) override;
  // gtk_menu.cpp
  Result<void> doPopupMenu(const std::shared_ptr<BackendWindow>& window,
                           std::vector<MenuEntry> entries, MenuPlacement at,
                           MenuActivated activated) override;
  Result<void> doSetWindowMenu(const std::shared_ptr<BackendWindow>& window) override;
  Result<void> doUpdateWindowMenu(const std::shared_ptr<BackendWindow>& window,
                                  const MenuBarUpdate& update) override;
  std::uint32_t doMenuIconSize(const std::shared_ptr<BackendWindow>& window) const override;
  // gtk_permission_prompt.cpp
  Result<void> doAskPermission(const std::shared_ptr<BackendWindow>& window,
                               const PermissionPrompt& prompt,
                               PermissionAnswered answered) override;
  void doWithdrawPermissionPrompt(const std::shared_ptr<BackendWindow>& window) override;
  Result<void> doShowSitePermissions(const std::shared_ptr<BackendWindow>& window,
                                     const SitePermissionList& list,
                                     SitePermissionForgotten forgotten) override;

  std::shared_ptr<DesktopTheme> theme_;  // from the event loop's creation on
  // Not in the Backend's window list: no page command reaches a pop-up by its label.
  PopupWindows popupLabels_;
  std::vector<std::shared_ptr<GtkPopupState>> popups_;
};

// A drag from another program that offers a URI list, over a web view: whose it is (known once
// the shell has the list), how many of the shell's requests for the list are unanswered, where
// the pointer was last, and what the page's listeners have heard of it.
struct FileDropTracking {
  // Held, so that no later drag can come at the same address while this one is compared.
  GObjectPtr<GdkDragContext> drag;
  std::optional<ForeignDragOwner> owner;  // nothing until the shell has the list
  FileDropSequence sequence;              // entered once the owner is known
  bool dropping = false;
  // Between a motion and a "leave": the engine is shown the drag only while it is over the view.
  bool over = false;
  int pending = 0;
  PhysicalPosition last;
  // The last motion as the toolkit gave it, to be shown again to the engine.
  gint x = 0;
  gint y = 0;
  guint time = 0;
  // The links of an engine drag, and whether it was let go over the view: the engine would open
  // such a link in the page's place when the page does not take it.
  std::vector<std::string> offered;
  bool letGo = false;
};

// A window and what its callbacks need. Signal handlers and scheme answers reach it through a
// weak reference (WeakWindow): one that arrives after the window is gone finds nothing.
struct GtkWindowState final : BackendWindow {
  using BackendWindow::BackendWindow;

  GtkBackend* backend = nullptr;
  GtkWidget* window = nullptr;
  // The window's one child: the menu bar (when the page gives one) above the web view.
  GtkWidget* content = nullptr;
  GtkWidget* menuBarWidget = nullptr;
  WebKitWebView* webView = nullptr;
  // Ours besides the view's own reference: it goes with the state, after the view.
  GObjectPtr<WebKitWebContext> webContext;
  // The style that paints the window in its start background, while it holds one.
  GObjectPtr<GtkCssProvider> startBackground;
  LocalOrigin origin;
  FileDropTracking drop;
  // The window's document loads (webkit_navigation.cpp): the clock, its timer (0 when none
  // runs), the number of the latest load and the redirections it followed, and the address of the
  // last navigation allowed, for the load it starts.
  LoadClock loads;
  guint answerTimer = 0;
  LoadClock::NavigationId loadNumber = 0;
  int redirections = 0;
  std::string asked;
  std::shared_ptr<WindowDownloads> downloads;  // from watchDownloads on
  // The permission question open over the window (gtk_permission_prompt.cpp), if any.
  GtkWidget* permissionPrompt = nullptr;
};

// The backend's state of a window the base hands to a hook.
inline std::shared_ptr<GtkWindowState> gtkWindow(const std::shared_ptr<BackendWindow>& window) {
  return std::static_pointer_cast<GtkWindowState>(window);
}

// The data of a signal handler or scheme answer: a weak reference to its window's state, owned
// by the connection and freed with it.
using WeakWindow = std::weak_ptr<GtkWindowState>;
gpointer newWeakWindow(const std::shared_ptr<GtkWindowState>& state);
void deleteWeakWindow(gpointer data);
// The state behind such data; null once the window is gone.
std::shared_ptr<GtkWindowState> lockWindow(gpointer data);
// g_signal_connect with a weak reference to the state as the handler's data.
gulong connectWeak(gpointer instance, const char* signal, GCallback handler,
                   const std::shared_ptr<GtkWindowState>& state,
                   GConnectFlags flags = GConnectFlags(0));

// gtk_rendering.cpp: whether a GPU render node exists; gtk_init, with the toolkit's and the
// engine's GL set-up switched off where there is none; the engine's switches removed once its
// first web view exists.
bool machineHasGpu();
bool initToolkit();
void engineSwitchesRead();
// webkit_web_view.cpp
Result<WebKitWebView*> createWebView(const std::shared_ptr<GtkWindowState>& state,
                                     const WebViewSetup& setup);
// webkit_startup_timeline.cpp: the view's steps on the start-up timeline; nothing when it is off.
#if CORVANE_STARTUP_TIMELINE
void watchStartup(WebKitWebView* view);
#else
inline void watchStartup(WebKitWebView*) {}
#endif
// webkit_scheme.cpp: the shell's own schemes (secure and CORS-enabled) and their answers.
void registerOwnScheme(WebKitWebContext* context, const char* scheme,
                       WebKitURISchemeRequestCallback answer,
                       const std::shared_ptr<GtkWindowState>& state);
void registerLocalOriginScheme(WebKitWebContext* context, const std::string& scheme,
                               const std::shared_ptr<GtkWindowState>& state);
// Bytes that own `buffer` (a string or a byte vector), moved in rather than copied.
template <typename Buffer>
GBytes* takeBytes(Buffer buffer) {
  auto* held = new Buffer(std::move(buffer));
  return g_bytes_new_with_free_func(
      held->data(), held->size(), [](gpointer owned) { delete static_cast<Buffer*>(owned); }, held);
}

void finishSchemeRequest(WebKitURISchemeRequest* request, HttpResponse answer);
// The response's status and headers with `body` as its body (the stream takes the reference): a
// large body is handed over as it is, never copied.
void finishSchemeRequest(WebKitURISchemeRequest* request, const HttpResponse& head, GBytes* body);
void failSchemeRequest(WebKitURISchemeRequest* request, const char* why);
// webkit_bridge.cpp: the bridge endpoint scheme and its address, "ipc://localhost/".
const std::string& bridgeEndpoint();
void registerBridgeScheme(WebKitWebContext* context, const std::shared_ptr<GtkWindowState>& state);
// gtk_file_drop.cpp: drags of files from other programs go to the shell, never into the page.
void interceptFileDrops(const std::shared_ptr<GtkWindowState>& state);
// webkit_navigation.cpp: failed and unanswered loads of the window's document and addresses it
// cannot show. Needs the window and its view.
void watchNavigation(const std::shared_ptr<GtkWindowState>& state);
// webkit_downloads.cpp: the engine's downloads go to the user's download folder, never over a
// file, and show in the window's download bar. Needs the window's content box and its view.
void watchDownloads(const std::shared_ptr<GtkWindowState>& state);
// The same for a view that shares the window's engine context (a pop-up it opened): its
// responses and its context menu's save items, into the window's downloads and bar.
void watchViewDownloads(const std::shared_ptr<GtkWindowState>& state, WebKitWebView* view);
// webkit_popups.cpp: the view's requests for new windows open pop-ups (GtkBackend::openPopup).
void watchPopupRequests(WebKitWebView* view, GtkBackend* backend);
// webkit_permissions.cpp: the engine's permission requests and questions about them go to the
// shell; the shell's answers about notifications reach each new content process.
void watchPermissions(const std::shared_ptr<GtkWindowState>& state);
// webkit_notifications.cpp: a page's notifications, shown by the desktop's notification service.
void showNotificationsOnDesktop(const std::shared_ptr<GtkWindowState>& state);
// gtk_menu.cpp: a menu bar's shortcuts, from the window's key presses; a key event in the
// portable names.
void watchShortcuts(const std::shared_ptr<GtkWindowState>& state);
KeyPress keyPressOf(const GdkEventKey& event);
// webkit_browser_keys.cpp: the browser keys and the mouse's side buttons the page leaves alone,
// acted on as the Windows engine acts on them. Needs the window and its view.
void watchBrowserKeys(const std::shared_ptr<GtkWindowState>& state);
// gtk_find_bar.cpp: the bar that finds text in the page, shown (or focused again) over the view.
void showFindBar(const std::shared_ptr<GtkWindowState>& state);
// webkit_print.cpp: the toolkit's print dialog for the page, once the key's handler is done.
void printPage(const std::shared_ptr<GtkWindowState>& state);
// webkit_context_menu.cpp: the engine's context menu with only the items both systems offer.
void filterContextMenus(const std::shared_ptr<GtkWindowState>& state);
// gtk_external_handler.cpp: a same-window navigation to a mailto: or tel: address asks the user
// before the desktop's program opens it. Before watchNavigation, which keeps such a page.
void askBeforeOtherPrograms(const std::shared_ptr<GtkWindowState>& state);
// webkit_spelling.cpp: spell checking in editable fields, in the languages of the user's locale.
void checkSpelling(WebKitWebContext* context);
// webkit_compat.cpp
void addCompatStyles(WebKitUserContentManager* content, const LocalOrigin& origin);
// gtk_monitors.cpp
MonitorInfo describeMonitor(GdkMonitor* monitor);
// GDK counts logical pixels, each `scale` physical ones across; pages are told physical pixels.
inline PhysicalPosition physicalPosition(int x, int y, int scale) {
  return {std::int64_t(x) * scale, std::int64_t(y) * scale};
}
inline PhysicalSize physicalSize(int width, int height, int scale) {
  return {std::int64_t(width) * scale, std::int64_t(height) * scale};
}
// gtk_window_icon.cpp: ends the program when the pixels do not fill the icon's size.
void setWindowIcon(GtkWindow* window, const RgbaImage& icon);

}  // namespace corvane
