#include <algorithm>

#include "gtk_backend.hpp"
#include "support/log.hpp"

namespace corvane {
namespace {

using Owner = ForeignDragOwner;

// Drags that start inside the page (text, links, images) stay the engine's business. A URI list
// from another program is the shell's when it holds a file, so the page never opens a dropped
// file; which it is shows only in the data, so the shell asks for that first.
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

// A foreign drag that holds no file: every signal of it goes on to the engine's own handlers,
// which run after the shell's. The shell asks for no data once a drag is the engine's, so every
// answer from then on is for the engine's own requests.
bool isEngineDrag(const GtkWindowState& state, GdkDragContext* drag) {
  return state.drop.owner == Owner::Engine && state.drop.drag.get() == drag;
}

// The drag now over the view; replies that belong to any other (one that has left) are ignored.
FileDropTracking& follow(GtkWindowState& state, GdkDragContext* drag) {
  FileDropTracking& track = state.drop;
  if (track.drag.get() != drag) {
    track = FileDropTracking{};
    track.drag = GObjectPtr<GdkDragContext>::share(drag);
  }
  return track;
}

PhysicalPosition physicalAt(GtkWidget* widget, gint x, gint y) {
  return physicalPosition(x, y, gtk_widget_get_scale_factor(widget));
}

// What the drag's sequence lets through to the page's listeners.
void report(const GtkWindowState& state, const std::optional<FileDropEvent>& event) {
  if (event && state.callbacks.onFileDrop) state.callbacks.onFileDrop(*event);
}

void requestUris(GtkWidget* widget, FileDropTracking& track, guint time) {
  ++track.pending;
  gtk_drag_get_data(widget, track.drag.get(), gdk_atom_intern_static_string("text/uri-list"), time);
}

gboolean onDragMotion(GtkWidget* widget, GdkDragContext* drag, gint x, gint y, guint time,
                      gpointer data) {
  if (!isForeignUriDrag(widget, drag)) return FALSE;
  const auto state = lockWindow(data);
  if (!state) return FALSE;
  FileDropTracking& track = follow(*state, drag);
  track.over = true;
  track.x = x;
  track.y = y;
  track.time = time;
  if (track.owner == Owner::Engine) return FALSE;
  track.last = physicalAt(widget, x, y);
  report(*state, track.sequence.over(track.last));
  if (!track.owner && track.pending == 0) {
    // The paths arrive with the data; "enter" goes out once they are known.
    requestUris(widget, track, time);
  }
  gdk_drag_status(drag, track.owner == Owner::Nobody ? GdkDragAction(0) : GDK_ACTION_COPY, time);
  return TRUE;
}

gboolean onDragDrop(GtkWidget* widget, GdkDragContext* drag, gint x, gint y, guint time,
                    gpointer data) {
  if (!isForeignUriDrag(widget, drag)) return FALSE;
  const auto state = lockWindow(data);
  if (!state) return FALSE;
  if (isEngineDrag(*state, drag)) {
    state->drop.letGo = true;
    return FALSE;
  }
  FileDropTracking& track = follow(*state, drag);
  if (track.owner == Owner::Nobody) {
    track = FileDropTracking{};
    gtk_drag_finish(drag, FALSE, FALSE, time);
    return TRUE;
  }
  track.last = physicalAt(widget, x, y);
  track.dropping = true;
  requestUris(widget, track, time);
  return TRUE;
}

// Shows the engine the pointer's last motion again, which the shell's own handler lets through.
// Not once the drag has left: a motion after it comes back reaches the engine anyway.
void replayMotion(GtkWidget* widget, GdkDragContext* drag, const FileDropTracking& track) {
  if (!track.over) return;
  const gint x = track.x, y = track.y;
  const guint time = track.time;
  gboolean handled = FALSE;
  g_signal_emit_by_name(widget, "drag-motion", drag, x, y, time, &handled);
}

// After an answer to the shell's own request, once it is known whose the drag is. The shell
// reports a drop of files with the answer to the drop's own request, which comes last.
void settle(GtkWidget* widget, GdkDragContext* drag, GtkWindowState& state,
            const std::vector<std::string>& paths, guint time) {
  FileDropTracking& track = state.drop;
  if (track.owner == Owner::Engine) {
    // The engine missed the motions so far: shown the last one again, it asks for the data
    // itself.
    replayMotion(widget, drag, track);
    return;
  }
  if (!track.dropping || track.pending > 0) return;
  const bool files = track.owner == Owner::Shell;
  const auto dropped = track.sequence.drop(paths, track.last);
  track = FileDropTracking{};
  report(state, dropped);
  gtk_drag_finish(drag, files, FALSE, time);
}

void onDragDataReceived(GtkWidget* widget, GdkDragContext* drag, gint, gint,
                        GtkSelectionData* selection, guint, guint time, gpointer data) {
  if (!isForeignUriDrag(widget, drag)) return;
  const auto state = lockWindow(data);
  if (state && isEngineDrag(*state, drag)) return;
  // From here on the answer is to the shell's own request: the engine must not take it for one
  // of its own.
  g_signal_stop_emission_by_name(widget, "drag-data-received");
  if (!state) return;
  std::vector<std::string> paths, offered;
  if (gchar** uris = gtk_selection_data_get_uris(selection)) {
    for (gchar** uri = uris; *uri; ++uri) {
      offered.emplace_back(*uri);
      if (gchar* path = g_filename_from_uri(*uri, nullptr, nullptr)) {
        paths.emplace_back(path);
        g_free(path);
      }
    }
    g_strfreev(uris);
  }
  FileDropTracking& track = state->drop;
  if (track.drag.get() != drag || track.pending == 0) return;  // a drag that has left
  --track.pending;
  // The first answer, whichever request it is for, tells whose the drag is.
  if (!track.owner) {
    track.owner = ownerOfForeignDrag(offered);
    if (track.owner == Owner::Engine) track.offered = offered;
    report(*state, track.sequence.enter(track.owner == Owner::Shell, paths, track.last));
    // A drop that came before this answer has been kept from the engine, which cannot take a
    // drop whose data it never had: it fails, as one of a drag that is nobody's does. Without a
    // drop, only the motion's request was out: none of the shell's answers can reach the engine.
    if (track.owner == Owner::Engine && track.dropping) track.owner = Owner::Nobody;
  }
  settle(widget, drag, *state, paths, time);
}

// Runs after the engine's own handler. With the last of its data in, the engine places the drag
// at the point the toolkit hands over with the data, which is not the pointer's (the view's top
// left corner before any drop), until the next motion. Without one, a link let go over a text area
// would be dropped at that corner, where the engine opens it in the page's place; so the engine
// sees the last motion again.
void onEngineDataReceived(GtkWidget* widget, GdkDragContext* drag, gint, gint, GtkSelectionData*,
                          guint, guint, gpointer data) {
  const auto state = lockWindow(data);
  if (state && isEngineDrag(*state, drag)) replayMotion(widget, drag, state->drop);
}

gboolean reportLeaveUnlessDropped(gpointer data) {
  const auto state = lockWindow(data);
  // An engine drag stays followed until another comes: the engine may still be asking for its
  // data, and the answers must reach it.
  if (state && !state->drop.dropping && state->drop.owner != Owner::Engine) {
    const auto left = state->drop.sequence.leave();
    state->drop = FileDropTracking{};
    report(*state, left);
  }
  return G_SOURCE_REMOVE;
}

void onDragLeave(GtkWidget* widget, GdkDragContext* drag, guint, gpointer data) {
  if (!isForeignUriDrag(widget, drag)) return;
  const auto state = lockWindow(data);
  if (state && state->drop.drag.get() == drag) state->drop.over = false;
  if (state && isEngineDrag(*state, drag)) return;
  g_signal_stop_emission_by_name(widget, "drag-leave");
  if (!state) return;
  // GTK sends "leave" right before "drop" too, so whether the drag really left is known only
  // once the loop is idle again.
  g_idle_add_full(G_PRIORITY_DEFAULT_IDLE, reportLeaveUnlessDropped, newWeakWindow(state),
                  deleteWeakWindow);
}

// A drop the page did not take: the engine loads the dropped link in the page's place, in a
// navigation of its own making. The page's drop zones and fields take a link without one.
gboolean onDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision,
                        WebKitPolicyDecisionType type, gpointer data) {
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) return FALSE;
  const auto state = lockWindow(data);
  if (!state || !state->drop.letGo) return FALSE;
  WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
      WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const gchar* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  const auto& offered = state->drop.offered;
  if (webkit_navigation_action_get_navigation_type(action) != WEBKIT_NAVIGATION_TYPE_OTHER ||
      !uri || std::find(offered.begin(), offered.end(), uri) == offered.end())
    return FALSE;
  state->drop.letGo = false;
  logLine("kept the page: a link dropped where the page does not take it is not opened");
  webkit_policy_decision_ignore(decision);
  return TRUE;
}

}  // namespace

void interceptFileDrops(const std::shared_ptr<GtkWindowState>& state) {
  GtkWidget* view = GTK_WIDGET(state->webView);
  connectWeak(view, "drag-motion", G_CALLBACK(onDragMotion), state);
  connectWeak(view, "drag-drop", G_CALLBACK(onDragDrop), state);
  connectWeak(view, "drag-data-received", G_CALLBACK(onDragDataReceived), state);
  connectWeak(view, "drag-leave", G_CALLBACK(onDragLeave), state);
  connectWeak(view, "drag-data-received", G_CALLBACK(onEngineDataReceived), state, G_CONNECT_AFTER);
  connectWeak(view, "decide-policy", G_CALLBACK(onDecidePolicy), state);
}

}  // namespace corvane
