/*
 * Builds and updates the rows of a window's download list. Each row is a heap object whose address
 * is handed to its button and timer callbacks, while the caller holds only a numeric id, which may
 * outlive the row. Adding a row ends in update(), which alone chooses the visible widgets and
 * starts the countdown. The Dismiss button and the expired countdown both end in remove().
 */
#include "gtk_download_bar.hpp"

#include <string>

namespace corvane {
namespace {

// How long a row stays once its download has ended: long enough to read it and press Open.
constexpr guint kEndedRowSeconds = 30;

enum class Button { Cancel, Open, ShowInFolder, Close };

}  // namespace

struct DownloadBar::Row {
  DownloadBar* bar;
  RowId id;
  Actions actions;
  GtkWidget* box;
  GtkWidget* label;
  GtkWidget* progress;
  GtkWidget* cancel;
  GtkWidget* open;
  GtkWidget* show;
  // Source id of the countdown; 0 means none is pending.
  guint timer = 0;
};

namespace {

struct ButtonData {
  DownloadBar::Row* row;
  Button which;
};

}  // namespace

DownloadBar::DownloadBar(GtkWidget* content) : bar_(gtk_box_new(GTK_ORIENTATION_VERTICAL, 0)) {
  g_object_ref_sink(bar_);
  gtk_box_pack_end(GTK_BOX(content), bar_, FALSE, FALSE, 0);
  // Packed at the end after the view, it would sit above it; first among them, it is lowest.
  gtk_box_reorder_child(GTK_BOX(content), bar_, 0);
  // Keeps a gtk_widget_show_all() on the window from revealing the empty bar.
  gtk_widget_set_no_show_all(bar_, TRUE);
}

DownloadBar::~DownloadBar() {
  // The timers hold raw Row pointers, so they must be gone before the map frees the rows.
  for (auto& [id, row] : rows_)
    if (row->timer) g_source_remove(row->timer);
  g_object_unref(bar_);
}

DownloadBar::RowId DownloadBar::add(const DownloadStatus& status, Actions actions) {
  auto row = std::make_unique<Row>();
  row->bar = this;
  row->id = next_++;
  row->actions = std::move(actions);
  row->box = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 6);
  gtk_container_set_border_width(GTK_CONTAINER(row->box), 4);
  // The buttons come first, so that each keeps its place whatever the name's length.
  const auto button = [&](const char* text, Button which) {
    GtkWidget* widget = gtk_button_new_with_label(text);
    // The closure owns the ButtonData. The Row address in it stays valid when the unique_ptr moves
    // into the map.
    g_signal_connect_data(
        widget, "clicked", G_CALLBACK(onButton), new ButtonData{row.get(), which},
        [](gpointer data, GClosure*) { delete static_cast<ButtonData*>(data); }, GConnectFlags(0));
    gtk_box_pack_start(GTK_BOX(row->box), widget, FALSE, FALSE, 0);
    return widget;
  };
  row->cancel = button("Cancel", Button::Cancel);
  row->open = button("Open", Button::Open);
  row->show = button("Show in folder", Button::ShowInFolder);
  row->label = gtk_label_new(nullptr);
  gtk_label_set_ellipsize(GTK_LABEL(row->label), PANGO_ELLIPSIZE_MIDDLE);
  gtk_label_set_xalign(GTK_LABEL(row->label), 0);
  gtk_box_pack_start(GTK_BOX(row->box), row->label, TRUE, TRUE, 0);
  row->progress = gtk_progress_bar_new();
  gtk_widget_set_valign(row->progress, GTK_ALIGN_CENTER);
  gtk_box_pack_start(GTK_BOX(row->box), row->progress, FALSE, FALSE, 0);
  button("Dismiss", Button::Close);
  gtk_box_pack_start(GTK_BOX(bar_), row->box, FALSE, FALSE, 0);
  gtk_widget_show_all(row->box);
  gtk_widget_show(bar_);
  // Copied first, because the move below leaves row null.
  const RowId id = row->id;
  rows_.emplace(id, std::move(row));
  update(id, status);
  return id;
}

void DownloadBar::update(RowId id, const DownloadStatus& status) {
  const auto found = rows_.find(id);
  // A download may go on reporting after its row was dismissed; such updates do nothing.
  if (found == rows_.end()) return;
  Row& row = *found->second;
  gtk_label_set_text(GTK_LABEL(row.label), downloadStatusText(status).c_str());
  const bool running = status.state == DownloadState::Running;
  const bool saved = status.state == DownloadState::Saved;
  gtk_widget_set_visible(row.cancel, running);
  gtk_widget_set_visible(row.open, saved);
  gtk_widget_set_visible(row.show, saved);
  gtk_widget_set_visible(row.progress, running);
  // 512 of 2048 bytes gives 0.25. An unknown or zero total cannot be divided by, so the bar pulses
  // instead.
  if (running && status.total && *status.total > 0)
    gtk_progress_bar_set_fraction(GTK_PROGRESS_BAR(row.progress),
                                  double(status.received) / double(*status.total));
  else if (running)
    gtk_progress_bar_pulse(GTK_PROGRESS_BAR(row.progress));
  // Only the first ended status starts the countdown; repeated ones do not extend it.
  if (!running && !row.timer) row.timer = g_timeout_add_seconds(kEndedRowSeconds, onExpired, &row);
}

void DownloadBar::remove(RowId id) {
  const auto found = rows_.find(id);
  if (found == rows_.end()) return;
  // Taken out of the map so that the Row lives until its widgets are destroyed.
  std::unique_ptr<Row> row = std::move(found->second);
  rows_.erase(found);
  if (row->timer) g_source_remove(row->timer);
  gtk_widget_destroy(row->box);
  if (rows_.empty()) gtk_widget_hide(bar_);
}

void DownloadBar::onButton(GtkButton*, gpointer data) {
  const auto* pressed = static_cast<ButtonData*>(data);
  Row* row = pressed->row;
  switch (pressed->which) {
    case Button::Cancel:
      if (row->actions.cancel) row->actions.cancel();
      break;
    case Button::Open:
      if (row->actions.open) row->actions.open();
      break;
    case Button::ShowInFolder:
      if (row->actions.showInFolder) row->actions.showInFolder();
      break;
    // Frees the Row, so nothing after this call may use it.
    case Button::Close:
      // Dismissing a running download leaves it running; only its row goes.
      row->bar->remove(row->id);
      break;
  }
}

gboolean DownloadBar::onExpired(gpointer data) {
  auto* row = static_cast<Row*>(data);
  // GLib drops this source on return; with the id cleared, remove() does not remove it too.
  row->timer = 0;
  row->bar->remove(row->id);
  return G_SOURCE_REMOVE;
}

}  // namespace corvane
