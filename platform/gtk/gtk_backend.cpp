#include "gtk_backend.hpp"

#include <algorithm>
#include <cstdlib>

#include "shell/shell.hpp"

namespace corvane {
namespace {

gboolean onLoopStarted(gpointer data) {
  auto* startup = static_cast<std::function<void()>*>(data);
  (*startup)();
  return G_SOURCE_REMOVE;
}

void onWindowDestroyed(GtkWidget*, gpointer data) {
  auto* state = static_cast<GtkWindowState*>(data);
  state->backend->windowDestroyed(state);
}

}  // namespace

std::unique_ptr<Backend> createPlatformBackend() { return std::make_unique<GtkBackend>(); }

LocalOrigin GtkBackend::localOrigin() const { return customSchemeLocalOrigin(); }

Result<void> GtkBackend::createEventLoop() {
  if (!gtk_init_check(nullptr, nullptr)) {
    const char* display = std::getenv("DISPLAY");
    return makeError(std::string("cannot open a display (DISPLAY=") +
                     (display ? display : "unset") + ")");
  }
  return {};
}

Result<void> GtkBackend::createWindow(const WebViewSetup& setup) {
  const MainWindowSpec& spec = *setup.spec;
  auto state = std::make_unique<GtkWindowState>();
  state->backend = this;
  state->answerLocalRequest = setup.answerLocalRequest;

  GtkWindow* window = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
  state->window = GTK_WIDGET(window);
  gtk_window_set_title(window, spec.title.c_str());
  // GTK sizes are logical pixels; the default size of an undecorated-by-us toplevel is its
  // content area, which is the page area here.
  gtk_window_set_default_size(window, static_cast<int>(spec.innerSize.width),
                              static_cast<int>(spec.innerSize.height));
  gtk_window_set_resizable(window, spec.resizable);
  gtk_window_set_decorated(window, spec.decorations);
  gtk_window_set_deletable(window, spec.closable);
  gtk_window_set_skip_taskbar_hint(window, spec.skipTaskbar);
  gtk_window_set_keep_above(window, spec.alwaysOnTop);
  gtk_window_set_keep_below(window, spec.alwaysOnBottom);
  gtk_window_set_accept_focus(window, spec.focusable);
  gtk_window_set_focus_on_map(window, spec.focusOnCreate);
  if (spec.maximized) gtk_window_maximize(window);
  if (spec.fullscreen) gtk_window_fullscreen(window);

  auto webView = createWebView(*state, setup);
  if (!webView) {
    gtk_widget_destroy(state->window);
    return webView.error();
  }
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(*webView));
  g_signal_connect(window, "destroy", G_CALLBACK(onWindowDestroyed), state.get());

  GtkWindowState* raw = state.get();
  windows_.push_back(std::move(state));
  if (spec.visible) {
    gtk_widget_show_all(raw->window);
    if (spec.focusOnCreate) gtk_widget_grab_focus(GTK_WIDGET(raw->webView));
  }
  webkit_web_view_load_uri(raw->webView, setup.startUrl.c_str());
  return {};
}

void GtkBackend::windowDestroyed(GtkWindowState* window) {
  auto found = std::find_if(windows_.begin(), windows_.end(),
                            [window](const auto& owned) { return owned.get() == window; });
  if (found == windows_.end()) return;
  // The web view and context go with the widget tree; the state must outlive late callbacks that
  // still hold it, so it is released once the loop is idle.
  GtkWindowState* released = found->release();
  windows_.erase(found);
  g_idle_add(
      [](gpointer data) -> gboolean {
        delete static_cast<GtkWindowState*>(data);
        return G_SOURCE_REMOVE;
      },
      released);
  if (windows_.empty() && !quitting_) {
    quitting_ = true;
    gtk_main_quit();
  }
}

int GtkBackend::run(std::function<Result<void>()> onStart) {
  std::function<void()> startup = [this, &onStart]() {
    if (auto started = onStart(); !started) {
      exitStatus_ = kExitFailure;
      quitting_ = true;
      for (auto& window : windows_) gtk_widget_destroy(window->window);
      gtk_main_quit();
    }
  };
  g_idle_add_full(G_PRIORITY_HIGH, onLoopStarted, &startup, nullptr);
  gtk_main();
  return exitStatus_;
}

}  // namespace corvane
