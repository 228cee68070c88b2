// The engine's permission requests go to the shell, which decides (asking the user where it must);
// the answer goes back to the engine. The page's own look at a permission (`permissions.query`,
// and `Notification.permission` in each new content process) is answered from the shell's
// remembered decisions too, so that a page sees after a restart what the user said before.
// Requests of other kinds keep the engine's default, which refuses them.
#include <memory>

#include "gtk_backend.hpp"

namespace corvane {
namespace {

// The kinds a request asks for; none for a request of another kind.
std::vector<PermissionKind> kindsOf(WebKitPermissionRequest* request) {
  if (WEBKIT_IS_NOTIFICATION_PERMISSION_REQUEST(request)) return {PermissionKind::Notifications};
  if (WEBKIT_IS_GEOLOCATION_PERMISSION_REQUEST(request)) return {PermissionKind::Location};
  if (WEBKIT_IS_CLIPBOARD_PERMISSION_REQUEST(request)) return {PermissionKind::ClipboardRead};
  if (WEBKIT_IS_USER_MEDIA_PERMISSION_REQUEST(request)) {
    auto* media = WEBKIT_USER_MEDIA_PERMISSION_REQUEST(request);
    // A screen share is none of the kinds the shell asks about.
    if (webkit_user_media_permission_is_for_display_device(media)) return {};
    std::vector<PermissionKind> kinds;
    if (webkit_user_media_permission_is_for_video_device(media))
      kinds.push_back(PermissionKind::Camera);
    if (webkit_user_media_permission_is_for_audio_device(media))
      kinds.push_back(PermissionKind::Microphone);
    return kinds;
  }
  return {};
}

gboolean onPermissionRequest(WebKitWebView* view, WebKitPermissionRequest* request, gpointer data) {
  const auto state = lockWindow(data);
  std::vector<PermissionKind> kinds = kindsOf(request);
  if (!state || !state->callbacks.onPermissionRequest || kinds.empty()) return FALSE;
  const gchar* uri = webkit_web_view_get_uri(view);
  // Held until the shell decides; a request the shell drops unanswered is refused when its last
  // reference goes, as the engine refuses a request nobody decided.
  auto held = std::make_shared<GObjectPtr<WebKitPermissionRequest>>(
      GObjectPtr<WebKitPermissionRequest>::share(request));
  state->callbacks.onPermissionRequest(PermissionRequest{uri ? uri : "", std::move(kinds)},
                                       [held](bool allowed) {
                                         if (allowed)
                                           webkit_permission_request_allow(held->get());
                                         else
                                           webkit_permission_request_deny(held->get());
                                       });
  return TRUE;
}

std::optional<PermissionKind> queriedKind(const gchar* name) {
  const std::string_view queried = name ? name : "";
  if (queried == "notifications") return PermissionKind::Notifications;
  if (queried == "geolocation") return PermissionKind::Location;
  if (queried == "camera") return PermissionKind::Camera;
  if (queried == "microphone") return PermissionKind::Microphone;
  if (queried == "clipboard-read") return PermissionKind::ClipboardRead;
  return std::nullopt;
}

gboolean onQueryPermissionState(WebKitWebView*, WebKitPermissionStateQuery* query, gpointer data) {
  const auto state = lockWindow(data);
  const auto kind = queriedKind(webkit_permission_state_query_get_name(query));
  if (!state || !state->callbacks.permissionState || !kind) return FALSE;
  GTextPtr origin(
      webkit_security_origin_to_string(webkit_permission_state_query_get_security_origin(query)));
  const auto allowed = state->callbacks.permissionState(origin ? origin.get() : "", *kind);
  webkit_permission_state_query_finish(query, !allowed   ? WEBKIT_PERMISSION_STATE_PROMPT
                                              : *allowed ? WEBKIT_PERMISSION_STATE_GRANTED
                                                         : WEBKIT_PERMISSION_STATE_DENIED);
  return TRUE;
}

// A list of new origins for the engine, freed with the list.
struct OriginList {
  GList* list = nullptr;
  explicit OriginList(const std::vector<std::string>& origins) {
    for (const std::string& origin : origins)
      list = g_list_prepend(list, webkit_security_origin_new_for_uri(origin.c_str()));
  }
  ~OriginList() {
    g_list_free_full(list, [](gpointer origin) {
      webkit_security_origin_unref(static_cast<WebKitSecurityOrigin*>(origin));
    });
  }
  OriginList(const OriginList&) = delete;
  OriginList& operator=(const OriginList&) = delete;
};

void onInitializeNotificationPermissions(WebKitWebContext* context, gpointer data) {
  const auto state = lockWindow(data);
  if (!state || !state->callbacks.rememberedNotifications) return;
  const RememberedNotifications remembered = state->callbacks.rememberedNotifications();
  const OriginList allowed(remembered.allowed);
  const OriginList blocked(remembered.blocked);
  webkit_web_context_initialize_notification_permissions(context, allowed.list, blocked.list);
}

}  // namespace

void watchPermissions(const std::shared_ptr<GtkWindowState>& state) {
  connectWeak(state->webView, "permission-request", G_CALLBACK(onPermissionRequest), state);
  connectWeak(state->webView, "query-permission-state", G_CALLBACK(onQueryPermissionState), state);
  connectWeak(state->webContext.get(), "initialize-notification-permissions",
              G_CALLBACK(onInitializeNotificationPermissions), state);
}

}  // namespace corvane
