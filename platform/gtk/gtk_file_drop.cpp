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

// The drag now over the view; replies that belong to any other (one that has left) are ignored.
FileDropTracking& follow(GtkWindowState& state, GdkDragContext* drag) {
  FileDropTracking& track = state.drop;
  if (track.drag != drag) {
    track = FileDropTracking{};
    track.drag = drag;
  }
  return track;
}

PhysicalPosition physicalAt(GtkWidget* widget, gint x, gint y) {
  const int scale = gtk_widget_get_scale_factor(widget);
  return {std::int64_t(x) * scale, std::int64_t(y) * scale};
}

void report(const GtkWindowState& state, FileDropEvent event) {
  if (state.callbacks.onFileDrop) state.callbacks.onFileDrop(event);
}

gboolean onDragMotion(GtkWidget* widget, GdkDragContext* drag, gint x, gint y, guint time,
                      gpointer data) {
  if (!isForeignUriDrag(widget, drag)) return FALSE;
  const auto state = lockWindow(data);
  if (!state) return FALSE;
  FileDropTracking& track = follow(*state, drag);
  track.last = physicalAt(widget, x, y);
  if (track.entered) {
    report(*state, {FileDropEvent::Kind::Over, {}, track.last});
  } else if (track.pending == 0) {
    // The paths arrive with the data; "enter" goes out once they are known.
    ++track.pending;
    gtk_drag_get_data(widget, drag, gdk_atom_intern_static_string("text/uri-list"), time);
  }
  gdk_drag_status(drag, GDK_ACTION_COPY, time);
  return TRUE;
}

gboolean onDragDrop(GtkWidget* widget, GdkDragContext* drag, gint x, gint y, guint time,
                    gpointer data) {
  if (!isForeignUriDrag(widget, drag)) return FALSE;
  const auto state = lockWindow(data);
  if (!state) return FALSE;
  FileDropTracking& track = follow(*state, drag);
  track.last = physicalAt(widget, x, y);
  track.dropping = true;
  ++track.pending;
  gtk_drag_get_data(widget, drag, gdk_atom_intern_static_string("text/uri-list"), time);
  return TRUE;
}

void onDragDataReceived(GtkWidget* widget, GdkDragContext* drag, gint, gint,
                        GtkSelectionData* selection, guint, guint time, gpointer data) {
  if (!isForeignUriDrag(widget, drag)) return;
  g_signal_stop_emission_by_name(widget, "drag-data-received");
  const auto state = lockWindow(data);
  if (!state) return;
  std::vector<std::string> paths;
  if (gchar** uris = gtk_selection_data_get_uris(selection)) {
    for (gchar** uri = uris; *uri; ++uri)
      if (gchar* path = g_filename_from_uri(*uri, nullptr, nullptr)) {
        paths.emplace_back(path);
        g_free(path);
      }
    g_strfreev(uris);
  }
  FileDropTracking& track = state->drop;
  if (track.drag != drag || track.pending == 0) return;  // a drag that has left
  --track.pending;
  // The first answer, whichever request it is for, announces the drag; the drop is reported
  // with the answer to the drop's own request, which comes last.
  if (!track.entered) {
    track.entered = true;
    report(*state, {FileDropEvent::Kind::Enter, paths, track.last});
  }
  if (track.dropping && track.pending == 0) {
    report(*state, {FileDropEvent::Kind::Drop, paths, track.last});
    track = FileDropTracking{};
    gtk_drag_finish(drag, TRUE, FALSE, time);
  }
}

gboolean reportLeaveUnlessDropped(gpointer data) {
  const auto state = lockWindow(data);
  if (state && !state->drop.dropping) {
    const bool entered = state->drop.entered;
    state->drop = FileDropTracking{};
    if (entered) report(*state, {FileDropEvent::Kind::Leave, {}, {}});
  }
  return G_SOURCE_REMOVE;
}

void onDragLeave(GtkWidget* widget, GdkDragContext* drag, guint, gpointer data) {
  if (!isForeignUriDrag(widget, drag)) return;
  g_signal_stop_emission_by_name(widget, "drag-leave");
  // GTK sends "leave" right before "drop" too, so whether the drag really left is known only
  // once the loop is idle again.
  if (const auto state = lockWindow(data))
    g_idle_add_full(G_PRIORITY_DEFAULT_IDLE, reportLeaveUnlessDropped, newWeakWindow(state),
                    deleteWeakWindow);
}

}  // namespace

void interceptFileDrops(const std::shared_ptr<GtkWindowState>& state) {
  GtkWidget* view = GTK_WIDGET(state->webView);
  connectWeak(view, "drag-motion", G_CALLBACK(onDragMotion), state);
  connectWeak(view, "drag-drop", G_CALLBACK(onDragDrop), state);
  connectWeak(view, "drag-data-received", G_CALLBACK(onDragDataReceived), state);
  connectWeak(view, "drag-leave", G_CALLBACK(onDragLeave), state);
}

}  // namespace corvane
