/*
 * Opens addresses through GIO and shows files through the session bus. showInFileManager asks the
 * file manager first; without a reply it opens the folder's own file address through
 * openWithDefaultHandler, and the items are then not selected. The bus calls block the calling
 * thread.
 */
#include <gio/gio.h>

#include "default_handler.hpp"
#include "glib_owners_linux.hpp"

namespace corvane {
namespace {

// How long the file manager may take to answer before the folder is opened instead.
constexpr int kFileManagerTimeoutMs = 5000;

Result<void> failure(GError* raw) {
  GErrorPtr error(raw);
  return makeError(error ? error->message : "the desktop gave no reason");
}

GTextPtr fileUri(const Path& path) {
  return GTextPtr(g_filename_to_uri(path.text().c_str(), nullptr, nullptr));
}

// The freedesktop file-manager interface; false when no file manager answers it.
bool askFileManager(const std::vector<Path>& items) {
  GError* raw = nullptr;
  auto bus = GObjectPtr<GDBusConnection>::adopt(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &raw));
  // Owned before the early return, so a failed connection's error is released too.
  GErrorPtr error(raw);
  if (!bus) return false;
  GVariantBuilder uris;
  g_variant_builder_init(&uris, G_VARIANT_TYPE("as"));
  // An item that cannot be written as a file address is left out; the others are still sent.
  for (const Path& item : items)
    if (GTextPtr uri = fileUri(item)) g_variant_builder_add(&uris, "s", uri.get());
  // The call consumes the floating argument tuple, so nothing here frees it. raw is still null
  // because a bus was returned, and GLib requires that of an error slot.
  GVariant* reply = g_dbus_connection_call_sync(
      bus.get(), "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
      "org.freedesktop.FileManager1", "ShowItems", g_variant_new("(ass)", &uris, ""), nullptr,
      G_DBUS_CALL_FLAGS_NONE, kFileManagerTimeoutMs, nullptr, &raw);
  error.reset(raw);
  if (!reply) return false;
  // Only the arrival of a reply counts; its content is not read.
  g_variant_unref(reply);
  return true;
}

}  // namespace

Result<void> openWithDefaultHandler(const std::string& address) {
  GError* error = nullptr;
  if (!g_app_info_launch_default_for_uri(address.c_str(), nullptr, &error)) return failure(error);
  return {};
}

Result<void> showInFileManager(const Path& folder, const std::vector<Path>& items) {
  if (askFileManager(items)) return {};
  GTextPtr uri = fileUri(folder);
  if (!uri) return makeError("Failed to convert path '" + folder.text() + "' to a file address");
  return openWithDefaultHandler(uri.get());
}

}  // namespace corvane
