/*
 * Builds the WebKitGTK view of a window and passes the engine's events on to the shell.
 * createWebView is the entry point: it makes the web context and stores it in the window state,
 * prepares scripts, settings and policies, creates the view from them and connects the signal
 * handlers last. Handlers that need the window get its state through lockWindow and do nothing, or
 * answer null, once it is gone. The order matters, because the view takes its context, content
 * manager and automation flag as it is constructed.
 */
#include <string>

#include "gtk_backend.hpp"
#include "os/glib_owners_linux.hpp"

namespace corvane {
namespace {

WebKitWebView* onAutomationCreateWebView(WebKitAutomationSession*, gpointer data) {
  // The session gets the window's existing view; no second one is made for it. Null when the
  // window is already gone.
  const auto state = lockWindow(data);
  return state ? state->webView : nullptr;
}

void onAutomationStarted(WebKitWebContext*, WebKitAutomationSession* session, gpointer data) {
  WebKitApplicationInfo* info = webkit_application_info_new();
  webkit_application_info_set_name(info, "Corvane");
  webkit_automation_session_set_application_info(session, info);
  // The session holds its own reference to the info, so the one made here is given back.
  webkit_application_info_unref(info);
  // The session exists only from this signal on, so its own signal is connected here and not in
  // createWebView.
  if (const auto state = lockWindow(data))
    connectWeak(session, "create-web-view", G_CALLBACK(onAutomationCreateWebView), state);
}

GObjectPtr<WebKitWebContext> createWebContext(const WebViewSetup& setup) {
  using Context = GObjectPtr<WebKitWebContext>;
  // Without a data directory the context keeps the engine's default data manager, and the cookie
  // file below is never set up.
  if (!setup.dataDirectory) return Context::adopt(webkit_web_context_new());
  // With a data directory of "/home/u/app" the cache goes to "/home/u/app/cache" and the cookies
  // to "/home/u/app/cookies.sqlite".
  const std::string cache = *setup.dataDirectory + "/cache";
  auto manager = GObjectPtr<WebKitWebsiteDataManager>::adopt(
      webkit_website_data_manager_new("base-data-directory", setup.dataDirectory->c_str(),
                                      "base-cache-directory", cache.c_str(), nullptr));
  // The context keeps its own reference to the manager, so the local one may end with this
  // function.
  auto context = Context::adopt(webkit_web_context_new_with_website_data_manager(manager.get()));
  // Cookies stay in memory unless the engine is told where to keep them.
  const std::string cookies = *setup.dataDirectory + "/cookies.sqlite";
  webkit_cookie_manager_set_persistent_storage(webkit_web_context_get_cookie_manager(context.get()),
                                               cookies.c_str(),
                                               WEBKIT_COOKIE_PERSISTENT_STORAGE_SQLITE);
  return context;
}

void addStartupScripts(WebKitUserContentManager* content, const std::vector<PageScript>& scripts) {
  for (const PageScript& script : scripts) {
    // Injected at document start, so a script runs before any of the page's own. The two null
    // lists mean no URL is singled out or left out.
    WebKitUserScript* user =
        webkit_user_script_new(script.source.c_str(),
                               script.topLevelOnly ? WEBKIT_USER_CONTENT_INJECT_TOP_FRAME
                                                   : WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(content, user);
    // The content manager holds its own reference by now; this drops the one from
    // webkit_user_script_new.
    webkit_user_script_unref(user);
  }
}

GObjectPtr<WebKitSettings> createSettings(const MainWindowSpec& spec) {
  auto owned = GObjectPtr<WebKitSettings>::adopt(webkit_settings_new());
  WebKitSettings* settings = owned.get();
  webkit_settings_set_enable_javascript(settings, !spec.javascriptDisabled);
  webkit_settings_set_enable_developer_extras(settings, spec.devtools.value_or(false));
  webkit_settings_set_enable_back_forward_navigation_gestures(settings, false);
  // An unset user agent leaves the engine's own string in place.
  if (spec.userAgent) webkit_settings_set_user_agent(settings, spec.userAgent->c_str());
  // Software rendering is much cheaper where no GPU render node exists (as under Xvfb); with a
  // GPU the engine's default path is kept.
  // Pages may ask for the camera and the microphone; the shell asks the user.
  webkit_settings_set_enable_media_stream(settings, TRUE);
  if (!machineHasGpu())
    webkit_settings_set_hardware_acceleration_policy(settings,
                                                     WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  return owned;
}

void onLoadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
  const auto state = lockWindow(data);
  // Commit is the point where the new document replaces the old one; the earlier load events still
  // belong to the previous page.
  if (event != WEBKIT_LOAD_COMMITTED || !state || !state->callbacks.onDocumentStarted) return;
  const gchar* uri = webkit_web_view_get_uri(view);
  // The engine may have no URI and return null, which must not reach a string parameter; the shell
  // then hears of an empty one.
  state->callbacks.onDocumentStarted(uri ? uri : "");
}

WebProcessEnd webProcessEnd(WebKitWebProcessTerminationReason reason) {
  // There is no default: a crash, and equally any reason not listed here, leaves the switch and is
  // reported as Crashed.
  switch (reason) {
    case WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT:
      return WebProcessEnd::OutOfMemory;
    case WEBKIT_WEB_PROCESS_TERMINATED_BY_API:
      return WebProcessEnd::Requested;
    case WEBKIT_WEB_PROCESS_CRASHED:
      break;
  }
  return WebProcessEnd::Crashed;
}

// The engine leaves the view without a page (showing its last picture); the shell decides whether
// to load it again. A view whose window is gone has no page left to recover.
void onWebProcessTerminated(WebKitWebView*, WebKitWebProcessTerminationReason reason,
                            gpointer data) {
  const auto state = lockWindow(data);
  if (state && state->callbacks.onWebProcessEnded)
    state->callbacks.onWebProcessEnded(webProcessEnd(reason));
}

// The engine has no zoom shortcuts of its own; this keeps any zoom change from sticking.
void onZoomChanged(WebKitWebView* view, GParamSpec*, gpointer) {
  // Setting the level notifies again, so the test ends the recursion: 1.5 is set back to 1.0, and
  // the nested call finds 1.0 and does nothing.
  if (webkit_web_view_get_zoom_level(view) != 1.0) webkit_web_view_set_zoom_level(view, 1.0);
}

}  // namespace

Result<WebKitWebView*> createWebView(const std::shared_ptr<GtkWindowState>& state,
                                     const WebViewSetup& setup) {
  const MainWindowSpec& spec = setup.spec;
  // The state owns the context; the raw pointer below only borrows it and stays valid as long as
  // the state keeps it.
  state->webContext = createWebContext(setup);
  WebKitWebContext* context = state->webContext.get();
  // Both schemes are registered before the view exists, so its first load can already use them.
  registerLocalOriginScheme(context, setup.origin.scheme, state);
  registerBridgeScheme(context, state);
  checkSpelling(context);
  if (setup.automation) {
    webkit_web_context_set_automation_allowed(context, TRUE);
    connectWeak(context, "automation-started", G_CALLBACK(onAutomationStarted), state);
  }

  // Content manager, settings and policies are local owners: the view takes its own references,
  // and these end when the function returns.
  auto content = GObjectPtr<WebKitUserContentManager>::adopt(webkit_user_content_manager_new());
  addStartupScripts(content.get(), setup.scripts);
  addCompatStyles(content.get(), setup.origin);
  GObjectPtr<WebKitSettings> settings = createSettings(spec);
  // Media may start without a user gesture, as the engine's default elsewhere.
  auto policies = GObjectPtr<WebKitWebsitePolicies>::adopt(
      webkit_website_policies_new_with_policies("autoplay", WEBKIT_AUTOPLAY_ALLOW, nullptr));

  GtkWidget* widget = GTK_WIDGET(
      g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager",
                   content.get(), "settings", settings.get(), "website-policies", policies.get(),
                   "is-controlled-by-automation", setup.automation ? TRUE : FALSE, nullptr));
  engineSwitchesRead();
  if (!widget) return makeError("the web view could not be created");
  // Stored before the calls below, several of which receive only the state and have to find the
  // view through it.
  state->webView = WEBKIT_WEB_VIEW(widget);
  if (!spec.zoomHotkeysEnabled)
    g_signal_connect(widget, "notify::zoom-level", G_CALLBACK(onZoomChanged), nullptr);
  connectWeak(widget, "load-changed", G_CALLBACK(onLoadChanged), state);
  connectWeak(widget, "web-process-terminated", G_CALLBACK(onWebProcessTerminated), state);
  watchStartup(state->webView);
  watchPermissions(state);
  showNotificationsOnDesktop(state);
  if (spec.shellHandlesFileDrops) interceptFileDrops(state);
  return state->webView;
}

}  // namespace corvane
