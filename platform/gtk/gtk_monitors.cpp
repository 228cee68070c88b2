/*
 * Answers the shell's questions about monitors and windows by copying what GDK and GTK report into
 * plain structs. The two monitor queries and the window snapshot share describeMonitor, so a
 * monitor reads the same whichever way it was reached. Sizes and positions go through physicalSize
 * and physicalPosition with the scale factor of the monitor or window they belong to. No result is
 * kept here, so a caller sees changes only by asking again.
 */
#include "gtk_backend.hpp"

namespace corvane {

MonitorInfo describeMonitor(GdkMonitor* monitor) {
  MonitorInfo info;
  const int scale = gdk_monitor_get_scale_factor(monitor);
  GdkRectangle geometry, workArea;
  gdk_monitor_get_geometry(monitor, &geometry);
  gdk_monitor_get_workarea(monitor, &workArea);
  const char* model = gdk_monitor_get_model(monitor);
  // GDK gives a null model when it knows none, and a std::string must not be assigned a null
  // pointer.
  info.name = model ? model : "";
  info.size = physicalSize(geometry.width, geometry.height, scale);
  info.position = physicalPosition(geometry.x, geometry.y, scale);
  info.workAreaSize = physicalSize(workArea.width, workArea.height, scale);
  info.workAreaPosition = physicalPosition(workArea.x, workArea.y, scale);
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
  // Still null only when the display lists no monitors at all.
  if (!primary) return std::nullopt;
  return describeMonitor(primary);
}

std::optional<WindowSnapshot> GtkBackend::doWindowSnapshot(
    const std::shared_ptr<BackendWindow>& listed) const {
  const auto state = gtkWindow(listed);
  GtkWindow* window = GTK_WINDOW(state->window);
  GdkWindow* native = gtk_widget_get_window(state->window);
  const int scale = gtk_widget_get_scale_factor(state->window);
  WindowSnapshot snapshot;
  snapshot.title = gtk_window_get_title(window) ? gtk_window_get_title(window) : "";
  GtkAllocation content;
  gtk_widget_get_allocation(GTK_WIDGET(state->webView), &content);
  snapshot.innerSize = physicalSize(content.width, content.height, scale);
  // A stand-by value: the frame's size replaces it below once there is a GDK window to measure.
  snapshot.outerSize = snapshot.innerSize;
  snapshot.scaleFactor = scale;
  // A window that is not yet realized has no GDK window. Its positions, state flags and monitor
  // then keep the defaults of WindowSnapshot.
  if (native) {
    int x = 0, y = 0;
    gdk_window_get_origin(native, &x, &y);
    snapshot.innerPosition = physicalPosition(x, y, scale);
    GdkRectangle frame;
    // The extents take in the window manager's title bar and borders, where it draws them.
    gdk_window_get_frame_extents(native, &frame);
    snapshot.outerPosition = physicalPosition(frame.x, frame.y, scale);
    snapshot.outerSize = physicalSize(frame.width, frame.height, scale);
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
  // Maximizable simply follows resizable, and minimizable is reported as true for every window.
  snapshot.maximizable = snapshot.resizable;
  snapshot.minimizable = true;
  snapshot.closable = gtk_window_get_deletable(window);
  snapshot.enabled = gtk_widget_get_sensitive(state->window);
  // Without a theme object the window is reported as not dark.
  snapshot.dark = theme_ && theme_->dark();
  return snapshot;
}

}  // namespace corvane
