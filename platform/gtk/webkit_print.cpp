// Ctrl+P: the toolkit's print dialog for the page, as the engine shows for the page's own
// window.print(). The dialog runs a loop of its own until it closes, so it is opened on a later
// turn, never from inside the key's handler; the operation lives until its printing is done.
#include "gtk_backend.hpp"

namespace corvane {
namespace {

void onPrintFinished(WebKitPrintOperation* operation, gpointer) { g_object_unref(operation); }

}  // namespace

void printPage(const std::shared_ptr<GtkWindowState>& state) {
  std::weak_ptr<GtkWindowState> weak = state;
  state->backend->postToUi([weak] {
    const auto alive = weak.lock();
    if (!alive || !alive->webView) return;
    WebKitPrintOperation* operation = webkit_print_operation_new(alive->webView);
    g_signal_connect(operation, "finished", G_CALLBACK(onPrintFinished), nullptr);
    // A cancelled dialog starts no printing and so never finishes.
    if (webkit_print_operation_run_dialog(operation, GTK_WINDOW(alive->window)) !=
        WEBKIT_PRINT_OPERATION_RESPONSE_PRINT)
      g_object_unref(operation);
  });
}

}  // namespace corvane
