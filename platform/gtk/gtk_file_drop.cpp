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

// The drag in progress over the view: whether "enter" was reported, how many requests for its
// paths are unanswered, and where the pointer was last. Replies for any other drag (one that has
// left) are ignored.
struct DropTracking {
  GdkDragContext* drag = nullptr;
  bool entered = false;
  bool dropping = false;
  int pending = 0;
  PhysicalPosition last;
  GtkWindowState* state = nullptr;

  void reset() { *this = DropTracking{nullptr, false, false, 0, {}, state}; }
};

DropTracking& tracking(GtkWidget* widget) {
  auto* data = static_cast<DropTracking*>(g_object_get_data(G_OBJECT(widget), "corvane-drop"));
  if (!data) {
    data = new DropTracking();
    g_object_set_data_full(G_OBJECT(widget), "corvane-drop", data,
                           [](gpointer p) { delete static_cast<DropTracking*>(p); });
  }
  return *data;
}

PhysicalPosition physicalAt(GtkWidget* widget, gint x, gint y) {
  const int scale = gtk_widget_get_scale_factor(widget);
  return {std::int64_t(x) * scale, std::int64_t(y) * scale};
}

void report(GtkWindowState* state, FileDropEvent event) {
  if (state->alive && state->onFileDrop) state->onFileDrop(event);
}

gboolean onDragMotion(GtkWidget* widget, GdkDragContext* drag, gint x, gint y, guint time,
                      gpointer data) {
  if (!isForeignUriDrag(widget, drag)) return FALSE;
  DropTracking& track = tracking(widget);
  track.state = static_cast<GtkWindowState*>(data);
  if (track.drag != drag) {
    track.reset();
    track.drag = drag;
  }
  track.last = physicalAt(widget, x, y);
  if (track.entered) {
    report(track.state, {FileDropEvent::Kind::Over, {}, track.last});
  } else if (track.pending == 0) {
    // The paths arrive with the data; "enter" goes out once they are known.
    ++track.pending;
    gtk_drag_get_data(widget, drag, gdk_atom_intern_static_string("text/uri-list"), time);
  }
  gdk_drag_status(drag, GDK_ACTION_COPY, time);
  return TRUE;
}

gboolean onDragDrop(GtkWidget* widget, GdkDragContext* drag, gint x, gint y, guint time, gpointer) {
  if (!isForeignUriDrag(widget, drag)) return FALSE;
  DropTracking& track = tracking(widget);
  if (track.drag != drag) {
    track.reset();
    track.drag = drag;
  }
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
  auto* state = static_cast<GtkWindowState*>(data);
  std::vector<std::string> paths;
  if (gchar** uris = gtk_selection_data_get_uris(selection)) {
    for (gchar** uri = uris; *uri; ++uri)
      if (gchar* path = g_filename_from_uri(*uri, nullptr, nullptr)) {
        paths.emplace_back(path);
        g_free(path);
      }
    g_strfreev(uris);
  }
  DropTracking& track = tracking(widget);
  if (track.drag != drag || track.pending == 0) return;  // a drag that has left
  --track.pending;
  // The first answer, whichever request it is for, announces the drag; the drop is reported
  // with the answer to the drop's own request, which comes last.
  if (!track.entered) {
    track.entered = true;
    report(state, {FileDropEvent::Kind::Enter, paths, track.last});
  }
  if (track.dropping && track.pending == 0) {
    report(state, {FileDropEvent::Kind::Drop, paths, track.last});
    track.reset();
    gtk_drag_finish(drag, TRUE, FALSE, time);
  }
}

gboolean reportLeaveUnlessDropped(gpointer data) {
  auto* widget = static_cast<GtkWidget*>(data);
  DropTracking& track = tracking(widget);
  if (!track.dropping) {
    const bool entered = track.entered;
    track.reset();
    if (entered) report(track.state, {FileDropEvent::Kind::Leave, {}, {}});
  }
  g_object_unref(widget);
  return G_SOURCE_REMOVE;
}

void onDragLeave(GtkWidget* widget, GdkDragContext* drag, guint, gpointer data) {
  if (!isForeignUriDrag(widget, drag)) return;
  g_signal_stop_emission_by_name(widget, "drag-leave");
  // GTK sends "leave" right before "drop" too, so whether the drag really left is known only
  // once the loop is idle again.
  tracking(widget).state = static_cast<GtkWindowState*>(data);
  g_idle_add(reportLeaveUnlessDropped, g_object_ref(widget));
}

}  // namespace

void interceptFileDrops(GtkWindowState& state) {
  GtkWidget* view = GTK_WIDGET(state.webView);
  g_signal_connect(view, "drag-motion", G_CALLBACK(onDragMotion), &state);
  g_signal_connect(view, "drag-drop", G_CALLBACK(onDragDrop), &state);
  g_signal_connect(view, "drag-data-received", G_CALLBACK(onDragDataReceived), &state);
  g_signal_connect(view, "drag-leave", G_CALLBACK(onDragLeave), &state);
}

}  // namespace corvane
