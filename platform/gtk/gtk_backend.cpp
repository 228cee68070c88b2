/*
 * Runs the shell's windows on GTK's main loop, each with a WebKitGTK view. The toolkit must be up
 * before a window is made; createWindowNow then builds the window's state, its view and its signal
 * handlers, adds it to the backend's list and starts the load last. The handlers hold weak
 * references to that state, so a signal that comes after the window is gone finds nothing. Posted
 * tasks run from the same loop, and a destroyed window is reported to the backend through its own
 * signal.
 */
#include "gtk_backend.hpp"

#include <cstdio>
#include <cstdlib>

#include "shell/seam/bridge_transport.hpp"
#include "support/startup_timeline.hpp"

namespace corvane {
namespace {

// The locked pointer keeps the state alive for the whole call, even if the backend lets go of its
// own reference meanwhile.
void onWindowDestroyed(GtkWidget*, gpointer data) {
  if (auto state = lockWindow(data)) state->backend->destroyed(*state);
}

// The window's own background (the toolkit's grey until the view first draws) and the view's (the
// engine's white until the page paints) in the colour the first page will paint.
void holdStartBackground(GtkWindowState& state, const RgbaColor& colour) {
  char css[64];
  std::snprintf(css, sizeof css, "window { background-color: #%02x%02x%02x; }", colour.r, colour.g,
                colour.b);
  auto style = GObjectPtr<GtkCssProvider>::adopt(gtk_css_provider_new());
  if (gtk_css_provider_load_from_data(style.get(), css, -1, nullptr)) {
    gtk_style_context_add_provider(gtk_widget_get_style_context(state.window),
                                   GTK_STYLE_PROVIDER(style.get()),
                                   GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    // Kept only when the CSS loaded: doReleaseStartBackground takes a stored provider off the
    // window again.
    state.startBackground = std::move(style);
  }
  // GDK's colour parts run from 0 to 1, so a byte of 51 becomes 0.2 and 255 becomes 1. The alpha
  // reaches only the view; the window's CSS above leaves it out.
  const GdkRGBA view{colour.r / 255.0, colour.g / 255.0, colour.b / 255.0, colour.a / 255.0};
  webkit_web_view_set_background_color(state.webView, &view);
}

gboolean runPosted(gpointer data) {
  // Takes over the heap copy that postToUi or postToUiWhenIdle made, so the task is freed even
  // though GLib was given no destroy function.
  std::unique_ptr<std::function<void()>> task(static_cast<std::function<void()>*>(data));
  (*task)();
  // The source must go after one run, because the task it points to is deleted on return.
  return G_SOURCE_REMOVE;
}

}  // namespace

// Every call allocates a reference of its own, which must be freed once with deleteWeakWindow. One
// pointer shared by two connections would be freed twice.
gpointer newWeakWindow(const std::shared_ptr<GtkWindowState>& state) {
  return new WeakWindow(state);
}

void deleteWeakWindow(gpointer data) { delete static_cast<WeakWindow*>(data); }

std::shared_ptr<GtkWindowState> lockWindow(gpointer data) {
  return static_cast<WeakWindow*>(data)->lock();
}

gulong connectWeak(gpointer instance, const char* signal, GCallback handler,
                   const std::shared_ptr<GtkWindowState>& state, GConnectFlags flags) {
  // GLib calls the lambda when the connection's closure is finalized, whether by a disconnect or
  // by the end of the instance, so callers have nothing to free.
  return g_signal_connect_data(
      instance, signal, handler, newWeakWindow(state),
      [](gpointer data, GClosure*) { deleteWeakWindow(data); }, flags);
}

std::unique_ptr<Backend> createPlatformBackend() { return std::make_unique<GtkBackend>(); }

LocalOrigin GtkBackend::localOrigin() const { return customSchemeLocalOrigin(); }

std::string GtkBackend::bridgeTransport() const { return schemeGetTransport(bridgeEndpoint()); }

Result<void> GtkBackend::doCreateEventLoop() {
  if (!initToolkit()) {
    const char* display = std::getenv("DISPLAY");
    return makeError(std::string("cannot open a display (DISPLAY=") +
                     (display ? display : "unset") + ")");
  }
  theme_ = DesktopTheme::follow([this](bool dark) { themeChanged(dark); });
  return {};
}

void GtkBackend::doCreateWindow(const WebViewSetup& setup, WindowCreated done) {
  // WebKitGTK makes the view at once; the answer is known before this returns.
  done(createWindowNow(setup));
}

// The one failure is returned before addWindow, so the backend's list does not get a window
// without a view.
Result<void> GtkBackend::createWindowNow(const WebViewSetup& setup) {
  const MainWindowSpec& spec = setup.spec;
  auto state = std::make_shared<GtkWindowState>(spec.label, setup.callbacks);
  state->backend = this;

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

  state->origin = setup.origin;
  auto webView = createWebView(state, setup);
  markStartup("web view created");
  if (!webView) {
    // The destroy handler is not connected yet, so the backend does not hear of the end of a
    // window it never listed.
    gtk_widget_destroy(state->window);
    return webView.error();
  }
  state->content = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
  // Packed from the end and set to expand, the view takes all the space that is left and leaves
  // the top of the box to a menu bar.
  gtk_box_pack_end(GTK_BOX(state->content), GTK_WIDGET(*webView), TRUE, TRUE, 0);
  gtk_container_add(GTK_CONTAINER(window), state->content);
  if (setup.startBackground) holdStartBackground(*state, *setup.startBackground);
  // Shown now so a window that appears later shows its page too.
  gtk_widget_show_all(state->content);
  connectWeak(window, "destroy", G_CALLBACK(onWindowDestroyed), state);
  watchShortcuts(state);
  // Before the navigation watch: a middle click that opens a pop-up is no navigation of this view.
  watchPopupRequests(state->webView, this);
  watchBrowserKeys(state);
  filterContextMenus(state);
  // GLib calls a signal's handlers in the order they were connected, so moving this below
  // watchNavigation would change which of the two sees a navigation first.
  askBeforeOtherPrograms(state);
  watchNavigation(state);
  watchDownloads(state);

  // Listed before it is shown or loads anything, so that whatever those steps set off finds the
  // window in the backend's list.
  addWindow(state);
  if (spec.visible) {
    gtk_widget_show_all(state->window);
    if (spec.focusOnCreate) gtk_widget_grab_focus(GTK_WIDGET(state->webView));
  }
  markStartup("window shown");
  // Comes after all the watchers, which could miss the first signals of a load begun earlier.
  webkit_web_view_load_uri(state->webView, setup.startUrl.c_str());
  markStartup("load asked for (engine processes spawned, engine's GL display set up)");
  return {};
}

void GtkBackend::doRunScript(const std::shared_ptr<BackendWindow>& window,
                             const std::string& script) {
  // With no world name the script runs in the page's own world. With no callback, its result and
  // any error it throws are dropped.
  webkit_web_view_evaluate_javascript(gtkWindow(window)->webView, script.c_str(),
                                      static_cast<gssize>(script.size()), nullptr, nullptr, nullptr,
                                      nullptr, nullptr);
}

void GtkBackend::doLoadUrl(const std::shared_ptr<BackendWindow>& window, const std::string& url) {
  webkit_web_view_load_uri(gtkWindow(window)->webView, url.c_str());
}

void GtkBackend::doShowHtml(const std::shared_ptr<BackendWindow>& window, const std::string& html) {
  // Without a base address the document counts as about:blank, so relative links in the HTML have
  // nothing to resolve against.
  webkit_web_view_load_html(gtkWindow(window)->webView, html.c_str(), nullptr);
}

void GtkBackend::doReleaseStartBackground(const std::shared_ptr<BackendWindow>& window) {
  const auto state = gtkWindow(window);
  // Empty when no start colour was given or an earlier call has released it; the view is set to
  // white in either case.
  if (state->startBackground) {
    gtk_style_context_remove_provider(gtk_widget_get_style_context(state->window),
                                      GTK_STYLE_PROVIDER(state->startBackground.get()));
    state->startBackground = {};
  }
  // The engine's own default.
  const GdkRGBA white{1, 1, 1, 1};
  webkit_web_view_set_background_color(state->webView, &white);
}

void GtkBackend::postToUi(std::function<void()> task) {
  // GLib lets any thread add a source, and the task runs later on the loop's thread, not inside
  // this call. At the default priority it takes its turn with ordinary events rather than waiting
  // for a quiet moment.
  g_idle_add_full(G_PRIORITY_DEFAULT, runPosted, new std::function<void()>(std::move(task)),
                  nullptr);
}

void GtkBackend::postToUiWhenIdle(std::function<void()> task) {
  // Below the engine's messages and the window's events, which all come at the default priority.
  g_idle_add_full(G_PRIORITY_DEFAULT_IDLE, runPosted, new std::function<void()>(std::move(task)),
                  nullptr);
}

void GtkBackend::destroyed(const GtkWindowState& window) { windowDestroyed(window); }

bool GtkBackend::keyPressed(const GtkWindowState& window, const KeyPress& press) {
  return activateShortcut(window, press);
}

int GtkBackend::doRun() {
  // Blocks until doQuit ends the loop; only then is the exit status read.
  gtk_main();
  return exitStatus();
}

void GtkBackend::doDestroyWindow(const std::shared_ptr<BackendWindow>& window) {
  // Sets off the destroy signal, so onWindowDestroyed tells the backend, as it does for any other
  // end of the window.
  gtk_widget_destroy(gtkWindow(window)->window);
}

// The status passed in is not used here, since doRun returns exitStatus(). Quitting only makes
// gtk_main return once control is back in the loop, so the caller's remaining code still runs.
void GtkBackend::doQuit(int) {
  closePopups();
  gtk_main_quit();
}

}  // namespace corvane
