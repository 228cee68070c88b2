#pragma once
// The window's download bar: one row per download below the page, with the file's name and
// progress and a Cancel button while it runs, then Open and Show in folder once it is saved, or
// the reason it was not. A row that has ended goes away by itself after a while, or when its
// close button is pressed; with no row left the bar is hidden and the page has its room back.
// UI thread only.

#include <gtk/gtk.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>

#include "shell/seam/downloads/download_status.hpp"

namespace corvane {

class DownloadBar {
 public:
  using RowId = std::uint64_t;
  struct Row;
  struct Actions {
    std::function<void()> cancel;
    std::function<void()> open;
    std::function<void()> showInFolder;
  };

  // Packs the (hidden) bar below everything else in the window's content box.
  explicit DownloadBar(GtkWidget* content);
  ~DownloadBar();
  DownloadBar(const DownloadBar&) = delete;
  DownloadBar& operator=(const DownloadBar&) = delete;

  RowId add(const DownloadStatus& status, Actions actions);
  // Shows the status; a row that has ended loses its Cancel button and starts its clock.
  void update(RowId id, const DownloadStatus& status);

 private:
  static void onButton(GtkButton* button, gpointer data);
  static gboolean onExpired(gpointer data);
  void remove(RowId id);

  GtkWidget* bar_;  // held: it outlives the window's own destruction of its children
  std::map<RowId, std::unique_ptr<Row>> rows_;
  RowId next_ = 1;
};

}  // namespace corvane
