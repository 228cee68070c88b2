// The engine's steps on the start-up timeline (support/startup_timeline.hpp); compiled only with
// CORVANE_STARTUP_TIMELINE.
#include "gtk_backend.hpp"
#include "support/startup_timeline.hpp"

#if CORVANE_STARTUP_TIMELINE
namespace corvane {
namespace {

bool committed = false;

void onLoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer) {
  if (event == WEBKIT_LOAD_COMMITTED) {
    committed = true;
    markStartup("page committed");
  }
  if (event == WEBKIT_LOAD_FINISHED) markStartup("page loaded");
}

// Without accelerated compositing the view draws the engine's picture of the page itself.
gboolean onDraw(GtkWidget*, cairo_t*, gpointer) {
  if (committed) markStartup("first paint of the committed page");
  return FALSE;
}

}  // namespace

void watchStartup(WebKitWebView* view) {
  g_signal_connect(view, "load-changed", G_CALLBACK(onLoadChanged), nullptr);
  g_signal_connect_after(view, "draw", G_CALLBACK(onDraw), nullptr);
}

}  // namespace corvane
#endif
