#include "gtk_backend.hpp"

#include <algorithm>
#include <cstdlib>

#include "shell/bridge_script.hpp"
#include "shell/shell.hpp"
#include "support/startup_timeline.hpp"
#include "support/ui_thread.hpp"

namespace corvane {
namespace {

void onWindowDestroyed(GtkWidget*, gpointer data) {
  auto* state = static_cast<GtkWindowState*>(data);
  state->backend->windowDestroyed(state);
}

gboolean runPosted(gpointer data) {
  std::unique_ptr<std::function<void()>> task(static_cast<std::function<void()>*>(data));
  (*task)();
  return G_SOURCE_REMOVE;
}

}  // namespace

std::unique_ptr<Backend> createPlatformBackend() { return std::make_unique<GtkBackend>(); }

LocalOrigin GtkBackend::localOrigin() const { return customSchemeLocalOrigin(); }

std::string GtkBackend::bridgeTransport() const { return schemeGetTransport(bridgeEndpoint()); }

Result<void> GtkBackend::createEventLoop() {
  if (!initToolkit()) {
    const char* display = std::getenv("DISPLAY");
    return makeError(std::string("cannot open a display (DISPLAY=") +
                     (display ? display : "unset") + ")");
  }
  return {};
}

void GtkBackend::createWindow(const WebViewSetup& setup, WindowCreated done) {
  // WebKitGTK makes the view at once; the answer is known before this returns.
  done(createWindowNow(setup));
}

Result<void> GtkBackend::createWindowNow(const WebViewSetup& setup) {
  const MainWindowSpec& spec = setup.spec;
  auto state = std::make_unique<GtkWindowState>();
  state->backend = this;
  state->label = spec.label;
  state->callbacks = setup.callbacks;

  GtkWindow* window = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
  state->window = GTK_WIDGET(window);
  gtk_window_set_title(window, spec.title.c_str());
  if (setup.icon) setWindowIcon(window, *setup.icon);
  // GTK sizes are logical pixels, and a toplevel's default size is its content area: the page.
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
  markStartup("web view created");
  if (!webView) {
    gtk_widget_destroy(state->window);
    return webView.error();
  }
  state->content = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
  gtk_box_pack_end(GTK_BOX(state->content), GTK_WIDGET(*webView), TRUE, TRUE, 0);
  gtk_container_add(GTK_CONTAINER(window), state->content);
  // Shown now so a window that appears later shows its page too.
  gtk_widget_show_all(state->content);
  g_signal_connect(window, "destroy", G_CALLBACK(onWindowDestroyed), state.get());

  GtkWindowState* raw = state.get();
  windows_.push_back(std::move(state));
  if (spec.visible) {
    gtk_widget_show_all(raw->window);
    if (spec.focusOnCreate) gtk_widget_grab_focus(GTK_WIDGET(raw->webView));
  }
  markStartup("window shown");
  webkit_web_view_load_uri(raw->webView, setup.startUrl.c_str());
  markStartup("load asked for (engine processes spawned, engine's GL display set up)");
  return {};
}

GtkWindowState* GtkBackend::find(std::string_view label) const {
  for (const auto& window : windows_)
    if (window->alive && window->label == label) return window.get();
  return nullptr;
}

Result<GtkWindowState*> GtkBackend::require(std::string_view label) const {
  if (GtkWindowState* state = find(label)) return state;
  return makeError("window not found: " + std::string(label));
}

void GtkBackend::runScript(std::string_view webviewLabel, const std::string& script) {
  assertUiThread("GtkBackend::runScript");
  if (GtkWindowState* state = find(webviewLabel))
    webkit_web_view_evaluate_javascript(state->webView, script.c_str(),
                                        static_cast<gssize>(script.size()), nullptr, nullptr,
                                        nullptr, nullptr, nullptr);
}

void GtkBackend::loadUrl(std::string_view webviewLabel, const std::string& url) {
  if (GtkWindowState* state = find(webviewLabel))
    webkit_web_view_load_uri(state->webView, url.c_str());
}

void GtkBackend::postToUi(std::function<void()> task) {
  g_idle_add_full(G_PRIORITY_DEFAULT, runPosted, new std::function<void()>(std::move(task)),
                  nullptr);
}

void GtkBackend::windowDestroyed(GtkWindowState* window) {
  auto found = std::find_if(windows_.begin(), windows_.end(),
                            [window](const auto& owned) { return owned.get() == window; });
  if (found == windows_.end()) return;
  // Engine callbacks may still arrive for this window; they see `alive` false. The state itself
  // goes once the loop is idle.
  window->alive = false;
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

int GtkBackend::run(std::function<void()> onStart) {
  postToUi(std::move(onStart));
  gtk_main();
  return exitStatus_;
}

void GtkBackend::endLoop(int status) {
  if (quitting_) return;
  exitStatus_ = status;
  quitting_ = true;
  while (!windows_.empty()) gtk_widget_destroy(windows_.back()->window);
  gtk_main_quit();
}

}  // namespace corvane
