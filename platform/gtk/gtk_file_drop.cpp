#include "gtk_backend.hpp"

namespace corvane {
namespace {

// Drags that start inside the page (text, links, images) stay the engine's business; drags of
// files from other programs are the shell's, so the page never navigates to a dropped file.
bool isForeignUriDrag(GtkWidget* widget, GdkDragContext* drag) {
  if (gtk_drag_get_source_widget(drag) == widget) return false;
  for (GList* target = gdk_drag_context_list_targets(drag); target; target = target->next) {
    gchar* name = gdk_atom_name(GDK_POINTER_TO_ATOM(target->data));
    bool uriList = g_strcmp0(name, "text/uri-list") == 0;
    g_free(name);
    if (uriList) return true;
  }
  return false;
}

gboolean onDragMotion(GtkWidget* widget, GdkDragContext* drag, gint, gint, guint time, gpointer) {
  if (!isForeignUriDrag(widget, drag)) return FALSE;
  gdk_drag_status(drag, GDK_ACTION_COPY, time);
  return TRUE;
}

gboolean onDragDrop(GtkWidget* widget, GdkDragContext* drag, gint, gint, guint time, gpointer) {
  if (!isForeignUriDrag(widget, drag)) return FALSE;
  gtk_drag_finish(drag, TRUE, FALSE, time);
  return TRUE;
}

void onDragLeave(GtkWidget* widget, GdkDragContext* drag, guint, gpointer) {
  if (isForeignUriDrag(widget, drag)) g_signal_stop_emission_by_name(widget, "drag-leave");
}

}  // namespace

void interceptFileDrops(WebKitWebView* webView) {
  g_signal_connect(webView, "drag-motion", G_CALLBACK(onDragMotion), nullptr);
  g_signal_connect(webView, "drag-drop", G_CALLBACK(onDragDrop), nullptr);
  g_signal_connect(webView, "drag-leave", G_CALLBACK(onDragLeave), nullptr);
}

}  // namespace corvane
