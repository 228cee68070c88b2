// The window's icon from raw pixels; GTK hands it to the window manager (_NET_WM_ICON), which
// shows it in the title bar and the task switcher.
#include "gtk_backend.hpp"

namespace corvane {

void setWindowIcon(GtkWindow* window, const RgbaImage& icon) {
  requireWholeImage(icon);
  const int width = static_cast<int>(icon.width);
  // The pixbuf borrows the pixels (no copy, nothing to free): they outlive every window.
  auto pixbuf = GObjectPtr<GdkPixbuf>::adopt(
      gdk_pixbuf_new_from_data(icon.pixels.data(), GDK_COLORSPACE_RGB, TRUE, 8, width,
                               static_cast<int>(icon.height), width * 4, nullptr, nullptr));
  gtk_window_set_icon(window, pixbuf.get());
}

}  // namespace corvane
