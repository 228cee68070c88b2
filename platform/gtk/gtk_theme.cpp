// The desktop's light or dark setting, followed by the toolkit. The desktop's settings service
// is asked on the session bus before the first window exists, waiting a tenth of a second at most
// for its answer, so that the window maps in the desktop's variant (its title bar drawn dark from
// the start); a service slower than that is waited for asynchronously. Until it answers, and
// whenever it has no answer, the toolkit's own settings decide. Changes the service reports are
// applied once the loop is idle, the last one only: each restyles every window and page, and a
// service may send many at once. The answer is applied
// as the toolkit's "prefer dark theme" setting: GTK draws the windows' decorations in the theme's
// dark or light variant from it, and the engine answers `prefers-color-scheme` from it (and from
// the theme's name, which desktop_theme.hpp takes into account, so that the two cannot differ).
#include <gio/gio.h>

#include "gtk_backend.hpp"
#include "shell/seam/session_bus.hpp"
#include "support/log.hpp"

namespace corvane {
namespace {

// As long as the bus's own default for a call: a settings service started for the call may
// take a few seconds to come up, and nothing waits for it meanwhile.
constexpr int kSettingsReadTimeoutMs = -1;
// How long start-up waits for the first answer of a service that is already running (it answers
// in about a millisecond); a slower one is then asked again, without waiting.
constexpr int kFirstReadTimeoutMs = 100;

struct VariantUnref {
  void operator()(GVariant* value) const { g_variant_unref(value); }
};
// One reference to a GVariant, taken over from a call that hands one out.
using VariantPtr = std::unique_ptr<GVariant, VariantUnref>;

using WeakTheme = std::weak_ptr<DesktopTheme>;

std::shared_ptr<DesktopTheme> lockTheme(gpointer data) {
  return static_cast<WeakTheme*>(data)->lock();
}

// A GIO completion's data: taken back (and freed) by the completion, which finds nothing once the
// follower is gone.
std::shared_ptr<DesktopTheme> takeTheme(gpointer data) {
  std::unique_ptr<WeakTheme> weak(static_cast<WeakTheme*>(data));
  return weak->lock();
}

// The errors that only mean there is no settings service, or no such setting in it: nothing to
// say, the toolkit's settings apply.
bool meansNoSetting(const GError* error) {
  if (g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_SERVICE_UNKNOWN) ||
      g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_NAME_HAS_NO_OWNER) ||
      g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_OBJECT) ||
      g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_INTERFACE))
    return true;
  GTextPtr remote(g_dbus_error_get_remote_error(error));
  return remote && g_str_equal(remote.get(), "org.freedesktop.portal.Error.NotFound");
}

// The message of a bus error without the remote error's name that GIO puts before it.
std::string errorText(GError* error) {
  g_dbus_error_strip_remote_error(error);
  return error->message;
}

}  // namespace

std::shared_ptr<DesktopTheme> DesktopTheme::follow(std::function<void(bool dark)> changed) {
  auto theme = std::shared_ptr<DesktopTheme>(new DesktopTheme(std::move(changed)));
  theme->start();
  return theme;
}

DesktopTheme::DesktopTheme(std::function<void(bool dark)> changed)
    : changed_(std::move(changed)), settings_(gtk_settings_get_default()) {}

DesktopTheme::~DesktopTheme() {
  if (settleSource_) g_source_remove(settleSource_);
  if (cancellable_) g_cancellable_cancel(cancellable_.get());
  if (subscription_) g_dbus_connection_signal_unsubscribe(connection_.get(), subscription_);
  if (themeNameHandler_) g_signal_handler_disconnect(settings_, themeNameHandler_);
}

void DesktopTheme::start() {
  // Read before this program sets "prefer dark" itself: the toolkit's own choice, kept for when
  // the desktop has none.
  gboolean preferDark = FALSE;
  gchar* themeName = nullptr;
  g_object_get(settings_, "gtk-application-prefer-dark-theme", &preferDark, "gtk-theme-name",
               &themeName, nullptr);
  GTextPtr ownedName(themeName);
  toolkit_.preferDark = preferDark;
  toolkit_.themeName = themeName ? themeName : "";
  const char* forced = g_getenv("GTK_THEME");
  toolkit_.forcedTheme = forced ? forced : "";
  dark_ = desktopThemeIsDark(desktop_, toolkit_);
  applyToToolkit(dark_);

  // The theme the desktop sets for its programs (XSETTINGS) may change while the program runs.
  themeNameHandler_ = g_signal_connect_data(
      settings_, "notify::gtk-theme-name", G_CALLBACK(+[](GObject*, GParamSpec*, gpointer data) {
        if (auto theme = lockTheme(data)) theme->themeNameChanged();
      }),
      new WeakTheme(weak_from_this()),
      [](gpointer data, GClosure*) { delete static_cast<WeakTheme*>(data); }, GConnectFlags(0));

  const auto address = sessionBusAddress(
      g_getenv("DBUS_SESSION_BUS_ADDRESS"), g_getenv("XDG_RUNTIME_DIR"),
      [](const std::string& path) { return g_file_test(path.c_str(), G_FILE_TEST_EXISTS); });
  // No session bus: the toolkit's settings are all there is, as on many a desktop.
  if (!address) return;
  busAddress_ = *address;
  cancellable_ = GObjectPtr<GCancellable>::adopt(g_cancellable_new());
  // A local socket, which the bus accepts and authenticates at once.
  GError* raw = nullptr;
  auto connection = GObjectPtr<GDBusConnection>::adopt(g_dbus_connection_new_for_address_sync(
      address->c_str(),
      GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                           G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
      nullptr, cancellable_.get(), &raw));
  GErrorPtr error(raw);
  connected(std::move(connection), error.get());
}

void DesktopTheme::connected(GObjectPtr<GDBusConnection> connection, GError* error) {
  if (!connection) {
    if (!g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED))
      complain("no session bus could be reached at " + busAddress_ + " (" + errorText(error) + ")");
    return;
  }
  connection_ = std::move(connection);
  // Listened to before asking, so that no change can fall between the answer and the listening.
  subscription_ = g_dbus_connection_signal_subscribe(
      connection_.get(), kSettingsPortalService.data(), kSettingsPortalInterface.data(),
      "SettingChanged", kSettingsPortalPath.data(), kAppearanceNamespace.data(),
      G_DBUS_SIGNAL_FLAGS_NONE,
      [](GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
         GVariant* parameters, gpointer data) {
        if (auto theme = lockTheme(data)) theme->settingChanged(parameters);
      },
      new WeakTheme(weak_from_this()), [](gpointer data) { delete static_cast<WeakTheme*>(data); });
  readFirst();
}

void DesktopTheme::readFirst() {
  GError* raw = nullptr;
  VariantPtr reply(g_dbus_connection_call_sync(
      connection_.get(), kSettingsPortalService.data(), kSettingsPortalPath.data(),
      kSettingsPortalInterface.data(), "ReadOne",
      g_variant_new("(ss)", kAppearanceNamespace.data(), kColorSchemeKey.data()), nullptr,
      G_DBUS_CALL_FLAGS_NONE, kFirstReadTimeoutMs, cancellable_.get(), &raw));
  GErrorPtr error(raw);
  if (g_error_matches(error.get(), G_IO_ERROR, G_IO_ERROR_TIMED_OUT)) return read("ReadOne");
  takeReply(reply.get(), error.get(), false);
  // Before the first window: nothing waits for the loop.
  applyNow();
}

void DesktopTheme::read(const char* method) {
  g_dbus_connection_call(
      connection_.get(), kSettingsPortalService.data(), kSettingsPortalPath.data(),
      kSettingsPortalInterface.data(), method,
      g_variant_new("(ss)", kAppearanceNamespace.data(), kColorSchemeKey.data()), nullptr,
      G_DBUS_CALL_FLAGS_NONE, kSettingsReadTimeoutMs, cancellable_.get(),
      g_str_equal(method, "ReadOne") ? &DesktopTheme::readOneAnswered : &DesktopTheme::readAnswered,
      new WeakTheme(weak_from_this()));
}

void DesktopTheme::readOneAnswered(GObject* connection, GAsyncResult* result, gpointer data) {
  answered(connection, result, data, false);
}

void DesktopTheme::readAnswered(GObject* connection, GAsyncResult* result, gpointer data) {
  answered(connection, result, data, true);
}

void DesktopTheme::answered(GObject* connection, GAsyncResult* result, gpointer data,
                            bool wrapped) {
  GError* raw = nullptr;
  VariantPtr reply(g_dbus_connection_call_finish(G_DBUS_CONNECTION(connection), result, &raw));
  GErrorPtr error(raw);
  auto theme = takeTheme(data);
  if (!theme || g_error_matches(error.get(), G_IO_ERROR, G_IO_ERROR_CANCELLED)) return;
  theme->takeReply(reply.get(), error.get(), wrapped);
}

void DesktopTheme::takeReply(GVariant* reply, GError* error, bool wrapped) {
  // A change heard meanwhile is newer than whatever this answer holds.
  if (heardChange_) return;
  if (!reply) {
    // Services older than "ReadOne" have only "Read".
    if (!wrapped && g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_METHOD))
      return read("Read");
    if (!meansNoSetting(error))
      complain("the desktop's color-scheme setting could not be read (" + errorText(error) + ")");
    return;
  }
  if (!g_variant_is_of_type(reply, G_VARIANT_TYPE("(v)"))) {
    complain(std::string("the desktop's settings service answered with a value of type \"") +
             g_variant_get_type_string(reply) + "\" where \"(v)\" was expected");
    return setDesktop(std::nullopt);
  }
  VariantPtr value(g_variant_get_child_value(reply, 0));
  VariantPtr inner(g_variant_get_variant(value.get()));
  // "Read" wraps the value in one more variant.
  if (wrapped && g_variant_is_of_type(inner.get(), G_VARIANT_TYPE_VARIANT))
    inner.reset(g_variant_get_variant(inner.get()));
  received(inner.get());
}

void DesktopTheme::settingChanged(GVariant* parameters) {
  if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(ssv)"))) return;
  const gchar* space = nullptr;
  const gchar* key = nullptr;
  GVariant* raw = nullptr;
  g_variant_get(parameters, "(&s&sv)", &space, &key, &raw);
  VariantPtr value(raw);
  if (space != kAppearanceNamespace || key != kColorSchemeKey) return;
  heardChange_ = true;
  received(value.get());
}

void DesktopTheme::received(GVariant* value) {
  if (!g_variant_is_of_type(value, G_VARIANT_TYPE_UINT32)) {
    complain(std::string("the desktop's color-scheme setting is of type \"") +
             g_variant_get_type_string(value) + "\" where \"u\" was expected");
    return setDesktop(std::nullopt);
  }
  const std::uint32_t number = g_variant_get_uint32(value);
  const auto scheme = colorSchemeFromSetting(number);
  if (!scheme)
    complain("the desktop's color-scheme setting is " + std::to_string(number) +
             ", which is none of 0, 1 and 2");
  setDesktop(scheme);
}

void DesktopTheme::setDesktop(std::optional<ColorScheme> scheme) {
  desktop_ = scheme;
  settle();
}

void DesktopTheme::themeNameChanged() {
  gchar* themeName = nullptr;
  g_object_get(settings_, "gtk-theme-name", &themeName, nullptr);
  GTextPtr owned(themeName);
  toolkit_.themeName = themeName ? themeName : "";
  settle();
}

void DesktopTheme::settle() {
  if (settleSource_) return;
  // Below the bus's messages, which come at the default priority: a burst of changes is read to
  // its end first, and only the last is applied.
  settleSource_ = g_idle_add_full(
      G_PRIORITY_DEFAULT_IDLE,
      [](gpointer data) {
        if (auto theme = lockTheme(data)) {
          theme->settleSource_ = 0;
          theme->applyNow();
        }
        return G_SOURCE_REMOVE;
      },
      new WeakTheme(weak_from_this()), [](gpointer data) { delete static_cast<WeakTheme*>(data); });
}

void DesktopTheme::applyNow() {
  if (settleSource_) g_source_remove(std::exchange(settleSource_, 0));
  const bool dark = desktopThemeIsDark(desktop_, toolkit_);
  applyToToolkit(dark);
  if (dark == dark_) return;
  dark_ = dark;
  if (changed_) changed_(dark);
}

void DesktopTheme::applyToToolkit(bool dark) {
  gboolean current = FALSE;
  g_object_get(settings_, "gtk-application-prefer-dark-theme", &current, nullptr);
  // Set only when it differs: each setting makes the toolkit and the engine restyle everything.
  if (bool(current) != dark)
    g_object_set(settings_, "gtk-application-prefer-dark-theme", gboolean(dark), nullptr);
}

void DesktopTheme::complain(const std::string& what) {
  // One line in a run, however often the service repeats itself.
  if (complained_) return;
  complained_ = true;
  logLine(what + "; the window follows GTK's theme settings");
}

void GtkBackend::themeChanged(bool dark) {
  for (const auto& window : listedWindows())
    if (window->callbacks.onThemeChanged) window->callbacks.onThemeChanged(dark);
}

}  // namespace corvane
