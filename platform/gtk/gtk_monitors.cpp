#include "gtk_backend.hpp"

namespace corvane {
namespace {

// GDK reports logical pixels; pages are told physical ones.
PhysicalSize physical(const GdkRectangle& area, int scale) {
  return {std::int64_t(area.width) * scale, std::int64_t(area.height) * scale};
}
PhysicalPosition physicalAt(const GdkRectangle& area, int scale) {
  return {std::int64_t(area.x) * scale, std::int64_t(area.y) * scale};
}

}  // namespace

MonitorInfo describeMonitor(GdkMonitor* monitor) {
  MonitorInfo info;
  const int scale = gdk_monitor_get_scale_factor(monitor);
  GdkRectangle geometry, workArea;
  gdk_monitor_get_geometry(monitor, &geometry);
  gdk_monitor_get_workarea(monitor, &workArea);
  const char* model = gdk_monitor_get_model(monitor);
  info.name = model ? model : "";
  info.size = physical(geometry, scale);
  info.position = physicalAt(geometry, scale);
  info.workAreaSize = physical(workArea, scale);
  info.workAreaPosition = physicalAt(workArea, scale);
  info.scaleFactor = scale;
  return info;
}

std::vector<MonitorInfo> GtkBackend::doMonitors() const {
  std::vector<MonitorInfo> list;
  GdkDisplay* display = gdk_display_get_default();
  for (int i = 0, n = gdk_display_get_n_monitors(display); i < n; ++i)
    list.push_back(describeMonitor(gdk_display_get_monitor(display, i)));
  return list;
}

std::optional<MonitorInfo> GtkBackend::doPrimaryMonitor() const {
  GdkDisplay* display = gdk_display_get_default();
  GdkMonitor* primary = gdk_display_get_primary_monitor(display);
  // X servers without RandR primary information (Xvfb) have no primary: take the first.
  if (!primary && gdk_display_get_n_monitors(display) > 0)
    primary = gdk_display_get_monitor(display, 0);
  if (!primary) return std::nullopt;
  return describeMonitor(primary);
}

std::optional<WindowSnapshot> GtkBackend::doWindowSnapshot(const BackendWindow& listed) const {
  const GtkWindowState* state = &gtkWindow(listed);
  GtkWindow* window = GTK_WINDOW(state->window);
  GdkWindow* native = gtk_widget_get_window(state->window);
  const int scale = gtk_widget_get_scale_factor(state->window);
  WindowSnapshot snapshot;
  snapshot.title = gtk_window_get_title(window) ? gtk_window_get_title(window) : "";
  GtkAllocation content;
  gtk_widget_get_allocation(GTK_WIDGET(state->webView), &content);
  snapshot.innerSize = {std::int64_t(content.width) * scale, std::int64_t(content.height) * scale};
  snapshot.outerSize = snapshot.innerSize;
  snapshot.scaleFactor = scale;
  if (native) {
    int x = 0, y = 0;
    gdk_window_get_origin(native, &x, &y);
    snapshot.innerPosition = {std::int64_t(x) * scale, std::int64_t(y) * scale};
    GdkRectangle frame;
    gdk_window_get_frame_extents(native, &frame);
    snapshot.outerPosition = {std::int64_t(frame.x) * scale, std::int64_t(frame.y) * scale};
    snapshot.outerSize = {std::int64_t(frame.width) * scale, std::int64_t(frame.height) * scale};
    const GdkWindowState flags = gdk_window_get_state(native);
    snapshot.maximized = flags & GDK_WINDOW_STATE_MAXIMIZED;
    snapshot.minimized = flags & GDK_WINDOW_STATE_ICONIFIED;
    snapshot.fullscreen = flags & GDK_WINDOW_STATE_FULLSCREEN;
    snapshot.alwaysOnTop = flags & GDK_WINDOW_STATE_ABOVE;
    GdkMonitor* monitor = gdk_display_get_monitor_at_window(gdk_display_get_default(), native);
    if (monitor) snapshot.currentMonitor = describeMonitor(monitor);
  }
  snapshot.focused = gtk_window_is_active(window);
  snapshot.resizable = gtk_window_get_resizable(window);
  snapshot.decorated = gtk_window_get_decorated(window);
  snapshot.visible = gtk_widget_get_visible(state->window);
  snapshot.maximizable = snapshot.resizable;
  snapshot.minimizable = true;
  snapshot.closable = gtk_window_get_deletable(window);
  snapshot.enabled = gtk_widget_get_sensitive(state->window);
  snapshot.dark = theme_ && theme_->dark();
  return snapshot;
}

}  // namespace corvane
