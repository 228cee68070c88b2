// Windows a page opens for itself: the engine's `create` gets a plain toplevel window holding a
// view related to its opener (the same engine context, web processes, profile, settings and
// start-up scripts), so that window.opener and postMessage work both ways. The engine keeps its
// own rule that a page opens a window only from a user gesture. The pop-up is sized from the
// request within its opener's work area, titled from its page, and closed by the page's
// window.close(); the program's end closes every one.
#include <memory>
#include <optional>
#include <string>

#include "gtk_backend.hpp"
#include "support/log.hpp"
#include "support/url.hpp"

namespace corvane {

struct GtkPopupState {
  GtkBackend* backend = nullptr;
  std::string label;
  GtkWidget* window = nullptr;
  WebKitWebView* webView = nullptr;
  // Taken from the opener when the request came: where the pop-up may go, and its size when the
  // request names none.
  PopupArea workArea;
  PopupSize openerSize;
  bool sizedByPage = false;  // the request's size and place count
};

namespace {

using WeakPopup = std::weak_ptr<GtkPopupState>;

void connectPopup(gpointer instance, const char* signal, GCallback handler,
                  const std::shared_ptr<GtkPopupState>& popup) {
  g_signal_connect_data(
      instance, signal, handler, new WeakPopup(popup),
      [](gpointer data, GClosure*) { delete static_cast<WeakPopup*>(data); }, GConnectFlags(0));
}

std::shared_ptr<GtkPopupState> lockPopup(gpointer data) {
  return static_cast<WeakPopup*>(data)->lock();
}

// Only a script's window.open carries a size and place (its features). The engine gives every
// other request (a form, a link, the link menu's item) its smallest window; such a pop-up is as
// large as its opener's page instead. A script opens a window only from the user's gesture,
// which the link menu's item does not report.
bool sizedByPage(WebKitNavigationAction* action) {
  return webkit_navigation_action_get_navigation_type(action) == WEBKIT_NAVIGATION_TYPE_OTHER &&
         webkit_navigation_action_is_user_gesture(action);
}

// As the main window keeps its page for an address no window can show (mailto:, ftp:, file:, a
// program's scheme), no pop-up opens for one.
GtkWidget* onCreate(WebKitWebView* opener, WebKitNavigationAction* action, gpointer data) {
  auto* backend = static_cast<GtkBackend*>(data);
  const gchar* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  if (uri && *uri && !windowCanShow(uri, backend->localOrigin().scheme)) {
    logLine("opened no window: a window cannot show " + readScheme(uri).value_or("such") +
            ": addresses");
    return nullptr;
  }
  return backend->openPopup(opener, sizedByPage(action));
}

constexpr guint kMiddleButton = 2;

// The engine follows a middle click on a link in the view itself; the Windows engine opens the
// link in a new window, and so does this: a pop-up without an opener, as for a link the user
// sends to a new window. Only the user's own click: a page's script cannot open one this way.
// An address no window can show is left to the view's own handling.
gboolean onDecidePolicy(WebKitWebView* view, WebKitPolicyDecision* decision,
                        WebKitPolicyDecisionType type, gpointer data) {
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) return FALSE;
  auto* backend = static_cast<GtkBackend*>(data);
  WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
      WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  WebKitURIRequest* request = webkit_navigation_action_get_request(action);
  const gchar* uri = webkit_uri_request_get_uri(request);
  if (webkit_navigation_action_get_navigation_type(action) != WEBKIT_NAVIGATION_TYPE_LINK_CLICKED ||
      webkit_navigation_action_get_mouse_button(action) != kMiddleButton ||
      !webkit_navigation_action_is_user_gesture(action) || !uri ||
      !windowCanShow(uri, backend->localOrigin().scheme))
    return FALSE;
  webkit_policy_decision_ignore(decision);
  backend->openPopup(view, false, request);
  return TRUE;
}

// The work area of the monitor the opener's window is on (the first monitor before it is shown).
PopupArea workAreaOf(GtkWidget* opener) {
  GdkDisplay* display = gtk_widget_get_display(opener);
  GdkWindow* shown = gtk_widget_get_window(gtk_widget_get_toplevel(opener));
  GdkMonitor* monitor = shown ? gdk_display_get_monitor_at_window(display, shown)
                              : gdk_display_get_monitor(display, 0);
  if (!monitor) return {0, 0, 0, 0};
  GdkRectangle area;
  gdk_monitor_get_workarea(monitor, &area);
  return {area.x, area.y, area.width, area.height};
}

// The engine gives a side the script did not ask for its opener's, and a missing place as the
// top-left corner, which is then where the window manager would put it anyway.
PopupGeometry requestedGeometry(WebKitWebView* view) {
  GdkRectangle asked{0, 0, 0, 0};
  webkit_window_properties_get_geometry(webkit_web_view_get_window_properties(view), &asked);
  PopupGeometry geometry;
  if (asked.width > 0) geometry.width = asked.width;
  if (asked.height > 0) geometry.height = asked.height;
  if (asked.x != 0 || asked.y != 0) {
    geometry.x = asked.x;
    geometry.y = asked.y;
  }
  return geometry;
}

void present(const GtkPopupState& popup, const PopupGeometry& asked) {
  const PopupFrame frame = popupFrame(asked, popup.workArea, popup.openerSize);
  GtkWindow* window = GTK_WINDOW(popup.window);
  gtk_window_set_default_size(window, static_cast<int>(frame.width),
                              static_cast<int>(frame.height));
  if (frame.x && frame.y)
    gtk_window_move(window, static_cast<int>(*frame.x), static_cast<int>(*frame.y));
  gtk_widget_show_all(popup.window);
  gtk_widget_grab_focus(GTK_WIDGET(popup.webView));
}

// The engine has set the request's window properties by now: the window takes its size and place
// and appears.
void onReadyToShow(WebKitWebView* view, gpointer data) {
  if (const auto popup = lockPopup(data))
    present(*popup, popup->sizedByPage ? requestedGeometry(view) : PopupGeometry{});
}

// window.close() from the pop-up's page (the engine allows it for windows that scripts opened).
void onClose(WebKitWebView*, gpointer data) {
  if (const auto popup = lockPopup(data)) gtk_widget_destroy(popup->window);
}

// The page's title, or its address while it has none.
void onTitleChanged(WebKitWebView* view, GParamSpec*, gpointer data) {
  const auto popup = lockPopup(data);
  if (!popup) return;
  const gchar* title = webkit_web_view_get_title(view);
  if (!title || !*title) title = webkit_web_view_get_uri(view);
  gtk_window_set_title(GTK_WINDOW(popup->window), title ? title : "");
}

void onPopupDestroyed(GtkWidget*, gpointer data) {
  if (const auto popup = lockPopup(data)) popup->backend->popupDestroyed(*popup);
}

}  // namespace

std::shared_ptr<GtkWindowState> GtkBackend::contextOwner(WebKitWebContext* context) const {
  for (const auto& listed : listedWindows()) {
    auto state = std::static_pointer_cast<GtkWindowState>(listed);
    if (state->webContext.get() == context) return state;
  }
  return nullptr;
}

void watchPopupRequests(WebKitWebView* view, GtkBackend* backend) {
  g_signal_connect(view, "create", G_CALLBACK(onCreate), backend);
  g_signal_connect(view, "decide-policy", G_CALLBACK(onDecidePolicy), backend);
}

GtkWidget* GtkBackend::openPopup(WebKitWebView* opener, bool sizedByPage, WebKitURIRequest* load) {
  if (quitting()) return nullptr;
  std::optional<std::string> label = popupLabels_.open();
  if (!label) {
    logLine(popupRefusedLine());
    return nullptr;
  }
  auto popup = std::make_shared<GtkPopupState>();
  popup->backend = this;
  popup->label = std::move(*label);
  popup->sizedByPage = sizedByPage;
  GtkWidget* openerWidget = GTK_WIDGET(opener);
  popup->workArea = workAreaOf(openerWidget);
  popup->openerSize = {gtk_widget_get_allocated_width(openerWidget),
                       gtk_widget_get_allocated_height(openerWidget)};

  // Related: the opener's context, settings, policies, user content and automation come with it.
  GtkWidget* view = GTK_WIDGET(webkit_web_view_new_with_related_view(opener));
  popup->webView = WEBKIT_WEB_VIEW(view);
  popup->window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  GtkWidget* openerWindow = gtk_widget_get_toplevel(openerWidget);
  if (GTK_IS_WINDOW(openerWindow))
    if (GdkPixbuf* icon = gtk_window_get_icon(GTK_WINDOW(openerWindow)))
      gtk_window_set_icon(GTK_WINDOW(popup->window), icon);
  gtk_container_add(GTK_CONTAINER(popup->window), view);

  connectPopup(view, "ready-to-show", G_CALLBACK(onReadyToShow), popup);
  connectPopup(view, "close", G_CALLBACK(onClose), popup);
  connectPopup(view, "notify::title", G_CALLBACK(onTitleChanged), popup);
  connectPopup(view, "notify::uri", G_CALLBACK(onTitleChanged), popup);
  connectPopup(popup->window, "destroy", G_CALLBACK(onPopupDestroyed), popup);
  watchPopupRequests(popup->webView, this);
  // The engine context's downloads are its window's; so are those of the pop-up's own responses.
  if (const auto owner = contextOwner(webkit_web_view_get_context(opener)))
    watchViewDownloads(owner, popup->webView);
  popups_.push_back(popup);
  if (load) {
    // No request of the engine's waits for this window: it appears at once, as large as its
    // opener's page.
    webkit_web_view_load_request(popup->webView, load);
    present(*popup, {});
  }
  return view;
}

std::optional<std::string> GtkBackend::popupLabel(WebKitWebView* view) const {
  for (const auto& popup : popups_)
    if (popup->webView == view) return popup->label;
  return std::nullopt;
}

void GtkBackend::popupDestroyed(const GtkPopupState& popup) {
  popupLabels_.closed(popup.label);
  std::erase_if(popups_, [&popup](const auto& open) { return open.get() == &popup; });
}

void GtkBackend::closePopups() {
  // Each destruction unlists its pop-up, so the list is copied first.
  const auto open = popups_;
  for (const auto& popup : open) gtk_widget_destroy(popup->window);
}

}  // namespace corvane
