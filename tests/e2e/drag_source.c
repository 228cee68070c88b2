/* Another program to drag a file from: the end-to-end tests press on this window and carry the
 * drag over corvane's window with xdotool, so the drop takes the real X drag-and-drop path.
 *
 *   corvane_drag_source URI [X Y]
 *
 * It offers URI as text/uri-list, and as text/plain when it is not a file's, as a browser offers
 * a link, from a 200x200 window at X,Y (default 0,0), and prints how each drag ended, which shows
 * up among the test's artifacts when a drop goes wrong. */

#include <gtk/gtk.h>
#include <stdio.h>
#include <stdlib.h>

static void on_drag_data_get(GtkWidget* widget, GdkDragContext* drag, GtkSelectionData* selection,
                             guint info, guint time, gpointer data) {
  (void)widget, (void)drag, (void)time;
  gchar* uris[] = {data, NULL};
  if (info == 1) {
    if (!gtk_selection_data_set_text(selection, data, -1))
      fprintf(stderr, "drag source: bad text\n");
  } else if (!gtk_selection_data_set_uris(selection, uris)) {
    fprintf(stderr, "drag source: bad URI\n");
  }
  printf("data-get\n");
  fflush(stdout);
}

static void on_drag_end(GtkWidget* widget, GdkDragContext* drag, gpointer data) {
  (void)widget, (void)data;
  printf("drag-end action=%d\n", (int)gdk_drag_context_get_selected_action(drag));
  fflush(stdout);
}

static gboolean on_drag_failed(GtkWidget* widget, GdkDragContext* drag, GtkDragResult result,
                               gpointer data) {
  (void)widget, (void)drag, (void)data;
  printf("drag-failed result=%d\n", (int)result);
  fflush(stdout);
  /* No "snap back" animation: the test's next drag should not wait for it. */
  return TRUE;
}

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  if (argc != 2 && argc != 4) {
    fprintf(stderr, "usage: %s URI [X Y]\n", argv[0]);
    return 2;
  }

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), "drag source");
  gtk_window_set_default_size(GTK_WINDOW(window), 200, 200);
  /* With no window manager on the test display the position asked for is the one taken. */
  gtk_window_move(GTK_WINDOW(window), argc == 4 ? atoi(argv[2]) : 0, argc == 4 ? atoi(argv[3]) : 0);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), NULL);

  /* An event box, because a label has no window of its own to take the button press. */
  GtkWidget* box = gtk_event_box_new();
  gtk_container_add(GTK_CONTAINER(box), gtk_label_new("drag me"));
  gtk_container_add(GTK_CONTAINER(window), box);

  static const GtkTargetEntry targets[] = {{"text/uri-list", 0, 0}, {"text/plain", 0, 1}};
  const gboolean file = g_str_has_prefix(argv[1], "file:");
  gtk_drag_source_set(box, GDK_BUTTON1_MASK, targets, file ? 1 : G_N_ELEMENTS(targets),
                      GDK_ACTION_COPY);
  g_signal_connect(box, "drag-data-get", G_CALLBACK(on_drag_data_get), argv[1]);
  g_signal_connect(box, "drag-end", G_CALLBACK(on_drag_end), NULL);
  g_signal_connect(box, "drag-failed", G_CALLBACK(on_drag_failed), NULL);

  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
