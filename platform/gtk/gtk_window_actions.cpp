// What a window's title bar, the pointer and the engine's own menus would do, asked for by the
// shell instead: maximize, minimize, close, the editing commands, the inspector.
#include "gtk_backend.hpp"

namespace corvane {
namespace {

const char* engineCommand(EditingCommand command) {
  switch (command) {
    case EditingCommand::Copy:
      return WEBKIT_EDITING_COMMAND_COPY;
    case EditingCommand::Cut:
      return WEBKIT_EDITING_COMMAND_CUT;
    case EditingCommand::Paste:
      return WEBKIT_EDITING_COMMAND_PASTE;
    case EditingCommand::SelectAll:
      return WEBKIT_EDITING_COMMAND_SELECT_ALL;
    case EditingCommand::Undo:
      return WEBKIT_EDITING_COMMAND_UNDO;
    case EditingCommand::Redo:
      return WEBKIT_EDITING_COMMAND_REDO;
  }
  return WEBKIT_EDITING_COMMAND_COPY;
}

}  // namespace

std::optional<PhysicalPosition> GtkBackend::doCursorPosition() const {
  GdkDisplay* display = gdk_display_get_default();
  GdkSeat* seat = display ? gdk_display_get_default_seat(display) : nullptr;
  GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr;
  if (!pointer) return std::nullopt;
  int x = 0, y = 0;
  gdk_device_get_position(pointer, nullptr, &x, &y);
  // GDK answers in logical pixels of the monitor under the pointer.
  GdkMonitor* monitor = gdk_display_get_monitor_at_point(display, x, y);
  const int scale = monitor ? gdk_monitor_get_scale_factor(monitor) : 1;
  return physicalPosition(x, y, scale);
}

Result<void> GtkBackend::doWindowAction(const std::shared_ptr<BackendWindow>& listed,
                                        WindowAction action) {
  GtkWindow* window = GTK_WINDOW(gtkWindow(listed)->window);
  switch (action) {
    case WindowAction::ToggleMaximize:
      if (gtk_window_is_maximized(window))
        gtk_window_unmaximize(window);
      else
        gtk_window_maximize(window);
      break;
    case WindowAction::Minimize:
      gtk_window_iconify(window);
      break;
    case WindowAction::Close:
      // A delete event, as the close button sends, on a later turn of the loop: whatever handles
      // a user's close handles this one, and the caller's own callback finishes first.
      gtk_window_close(window);
      break;
  }
  return {};
}

Result<void> GtkBackend::doEditingCommand(const std::shared_ptr<BackendWindow>& window,
                                          EditingCommand command) {
  webkit_web_view_execute_editing_command(gtkWindow(window)->webView, engineCommand(command));
  return {};
}

Result<void> GtkBackend::doToggleDevtools(const std::shared_ptr<BackendWindow>& window) {
  WebKitWebView* view = gtkWindow(window)->webView;
  // The inspector stays unreachable until it is asked for, by the page's own call.
  webkit_settings_set_enable_developer_extras(webkit_web_view_get_settings(view), TRUE);
  WebKitWebInspector* inspector = webkit_web_view_get_inspector(view);
  // The inspector has a view of its own exactly while it is open (attached or in its window).
  if (webkit_web_inspector_get_web_view(inspector))
    webkit_web_inspector_close(inspector);
  else
    webkit_web_inspector_show(inspector);
  return {};
}

}  // namespace corvane
