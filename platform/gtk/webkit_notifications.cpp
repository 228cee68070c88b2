// A page's notifications, once the user allowed them for its site, are shown by the desktop's
// notification service (org.freedesktop.Notifications on the session bus) with the program's name
// and icon. A click on one brings its window to the front and reaches the page as the
// notification's click; the service closing it closes it for the page; the page closing it takes
// it off the desktop. Without a session bus or a service, a page's notifications are not shown,
// which one line on stderr says, once in a run.
#include <gio/gio.h>

#include <deque>
#include <map>

#include "gtk_backend.hpp"
#include "shell/seam/session_bus.hpp"
#include "support/log.hpp"

namespace corvane {
namespace {

constexpr const char* kService = "org.freedesktop.Notifications";
constexpr const char* kPath = "/org/freedesktop/Notifications";
constexpr const char* kInterface = "org.freedesktop.Notifications";
constexpr const char* kIconName = "com.kestrelworks.corvane";
constexpr const char* kApplicationName = "Corvane";

// A notification of a page, from its show until the page, the user or the service closes it.
struct PageNotification {
  GObjectPtr<WebKitNotification> notification;
  WeakWindow window;
  guint32 id = 0;       // the service's, once it answered
  bool closed = false;  // by the page, before the service had answered
  gulong closedHandler = 0;
};
using Shown = std::shared_ptr<PageNotification>;

class DesktopNotifications {
 public:
  static DesktopNotifications& get() {
    // For the program's life: the bus connection and its subscriptions stay until the end.
    static auto* service = new DesktopNotifications();
    return *service;
  }

  void show(const std::shared_ptr<GtkWindowState>& window, WebKitNotification* notification) {
    auto shown = std::make_shared<PageNotification>();
    shown->notification = GObjectPtr<WebKitNotification>::share(notification);
    shown->window = window;
    shown->closedHandler = g_signal_connect_data(
        notification, "closed", G_CALLBACK(onPageClosed),
        new std::weak_ptr<PageNotification>(shown),
        [](gpointer data, GClosure*) {
          delete static_cast<std::weak_ptr<PageNotification>*>(data);
        },
        GConnectFlags(0));
    waiting_.push_back(shown);
    if (connection_ && capabilitiesKnown_) return sendWaiting();
    if (!connecting_) connect();
  }

 private:
  void connect() {
    const auto address = sessionBusAddress(
        g_getenv("DBUS_SESSION_BUS_ADDRESS"), g_getenv("XDG_RUNTIME_DIR"),
        [](const std::string& path) { return g_file_test(path.c_str(), G_FILE_TEST_EXISTS); });
    if (!address) return fail("there is no session bus");
    connecting_ = true;
    g_dbus_connection_new_for_address(
        address->c_str(),
        GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                             G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr,
        [](GObject*, GAsyncResult* result, gpointer) {
          GError* raw = nullptr;
          auto connection = GObjectPtr<GDBusConnection>::adopt(
              g_dbus_connection_new_for_address_finish(result, &raw));
          GErrorPtr error(raw);
          get().connected(std::move(connection), error.get());
        },
        nullptr);
  }

  void connected(GObjectPtr<GDBusConnection> connection, GError* error) {
    connecting_ = false;
    if (!connection)
      return fail(std::string("the session bus could not be reached (") + error->message + ")");
    connection_ = std::move(connection);
    g_dbus_connection_signal_subscribe(connection_.get(), kService, kInterface, "ActionInvoked",
                                       kPath, nullptr, G_DBUS_SIGNAL_FLAGS_NONE, onActionInvoked,
                                       nullptr, nullptr);
    g_dbus_connection_signal_subscribe(connection_.get(), kService, kInterface,
                                       "NotificationClosed", kPath, nullptr,
                                       G_DBUS_SIGNAL_FLAGS_NONE, onServiceClosed, nullptr, nullptr);
    // Whether the service reads markup in the body decides how a page's text must be written.
    g_dbus_connection_call(connection_.get(), kService, kPath, kInterface, "GetCapabilities",
                           nullptr, G_VARIANT_TYPE("(as)"), G_DBUS_CALL_FLAGS_NONE, -1, nullptr,
                           onCapabilities, nullptr);
  }

  static void onCapabilities(GObject* source, GAsyncResult* result, gpointer) {
    GError* raw = nullptr;
    GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &raw);
    GErrorPtr error(raw);
    DesktopNotifications& self = get();
    if (!reply) {
      g_dbus_error_strip_remote_error(error.get());
      self.connection_ = {};
      return self.fail(std::string("no notification service answers on the session bus (") +
                       error->message + ")");
    }
    GVariantIter* capabilities = nullptr;
    g_variant_get(reply, "(as)", &capabilities);
    const gchar* capability = nullptr;
    while (g_variant_iter_loop(capabilities, "&s", &capability))
      if (g_str_equal(capability, "body-markup")) self.bodyMarkup_ = true;
    g_variant_iter_free(capabilities);
    g_variant_unref(reply);
    self.capabilitiesKnown_ = true;
    self.sendWaiting();
  }

  void sendWaiting() {
    while (!waiting_.empty()) {
      Shown shown = std::move(waiting_.front());
      waiting_.pop_front();
      if (!shown->closed) send(shown);
    }
  }

  void send(const Shown& shown) {
    WebKitNotification* notification = shown->notification.get();
    const gchar* title = webkit_notification_get_title(notification);
    const gchar* body = webkit_notification_get_body(notification);
    // A service that reads markup would take a page's "<a href=...>" for its own.
    GTextPtr escaped(bodyMarkup_ ? g_markup_escape_text(body ? body : "", -1) : nullptr);
    GVariantBuilder actions;
    g_variant_builder_init(&actions, G_VARIANT_TYPE("as"));
    g_variant_builder_add(&actions, "s", "default");
    g_variant_builder_add(&actions, "s", "Open");
    GVariantBuilder hints;
    g_variant_builder_init(&hints, G_VARIANT_TYPE("a{sv}"));
    g_variant_builder_add(&hints, "{sv}", "desktop-entry", g_variant_new_string(kIconName));
    g_dbus_connection_call(
        connection_.get(), kService, kPath, kInterface, "Notify",
        g_variant_new("(susssasa{sv}i)", kApplicationName, guint32(0), kIconName,
                      title ? title : "", escaped ? escaped.get() : (body ? body : ""), &actions,
                      &hints, gint32(-1)),
        G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, -1, nullptr, onNotified, new Shown(shown));
  }

  static void onNotified(GObject* source, GAsyncResult* result, gpointer data) {
    std::unique_ptr<Shown> shown(static_cast<Shown*>(data));
    GError* raw = nullptr;
    GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &raw);
    GErrorPtr error(raw);
    DesktopNotifications& self = get();
    if (!reply) {
      g_dbus_error_strip_remote_error(error.get());
      return self.complain(std::string("the notification service did not show a page's "
                                       "notification (") +
                           error->message + ")");
    }
    g_variant_get(reply, "(u)", &(*shown)->id);
    g_variant_unref(reply);
    // Closed by the page while the service was still answering: off the desktop at once.
    if ((*shown)->closed) return self.closeOnDesktop((*shown)->id);
    self.shown_[(*shown)->id] = *shown;
  }

  static void onActionInvoked(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                              const gchar*, GVariant* parameters, gpointer) {
    if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(us)"))) return;
    guint32 id = 0;
    const gchar* action = nullptr;
    g_variant_get(parameters, "(u&s)", &id, &action);
    DesktopNotifications& self = get();
    const auto found = self.shown_.find(id);
    if (found == self.shown_.end() || !g_str_equal(action, "default")) return;
    const Shown shown = found->second;
    if (const auto window = shown->window.lock(); window && window->window)
      gtk_window_present(GTK_WINDOW(window->window));
    webkit_notification_clicked(shown->notification.get());
  }

  static void onServiceClosed(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                              const gchar*, GVariant* parameters, gpointer) {
    if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(uu)"))) return;
    guint32 id = 0;
    guint32 reason = 0;
    g_variant_get(parameters, "(uu)", &id, &reason);
    DesktopNotifications& self = get();
    const auto found = self.shown_.find(id);
    if (found == self.shown_.end()) return;
    const Shown shown = found->second;
    // Forgotten first: the page hears of the close, and nothing asks the service again.
    self.shown_.erase(found);
    webkit_notification_close(shown->notification.get());
  }

  static void onPageClosed(WebKitNotification*, gpointer data) {
    const Shown shown = static_cast<std::weak_ptr<PageNotification>*>(data)->lock();
    if (!shown) return;
    DesktopNotifications& self = get();
    shown->closed = true;
    if (shown->id == 0 || self.shown_.erase(shown->id) == 0) return;
    self.closeOnDesktop(shown->id);
  }

  void closeOnDesktop(guint32 id) {
    if (!connection_) return;
    g_dbus_connection_call(connection_.get(), kService, kPath, kInterface, "CloseNotification",
                           g_variant_new("(u)", id), nullptr, G_DBUS_CALL_FLAGS_NONE, -1, nullptr,
                           nullptr, nullptr);
  }

  // The notifications waiting for the service are not shown.
  void fail(const std::string& why) {
    waiting_.clear();
    complain(why);
  }

  void complain(const std::string& why) {
    if (complained_) return;
    complained_ = true;
    logLine(why + "; pages' notifications are not shown");
  }

  GObjectPtr<GDBusConnection> connection_;
  bool connecting_ = false;
  bool capabilitiesKnown_ = false;
  bool bodyMarkup_ = false;
  bool complained_ = false;
  std::deque<Shown> waiting_;
  std::map<guint32, Shown> shown_;
};

gboolean onShowNotification(WebKitWebView* view, WebKitNotification* notification, gpointer data) {
  const auto state = lockWindow(data);
  const gchar* uri = webkit_web_view_get_uri(view);
  // The engine keeps the answers it was given at start; the shell's are the ones that count (the
  // user may have taken one back since).
  const bool allowed =
      state && state->callbacks.permissionState &&
      state->callbacks.permissionState(uri ? uri : "", PermissionKind::Notifications) == true;
  if (!allowed) {
    webkit_notification_close(notification);
    return TRUE;
  }
  DesktopNotifications::get().show(state, notification);
  return TRUE;
}

}  // namespace

void showNotificationsOnDesktop(const std::shared_ptr<GtkWindowState>& state) {
  connectWeak(state->webView, "show-notification", G_CALLBACK(onShowNotification), state);
}

}  // namespace corvane
