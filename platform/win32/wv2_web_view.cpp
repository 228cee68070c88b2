// A window's web view: environment, then controller, then settings, handlers and start-up
// scripts, then the first navigation. Each step completes through a runtime callback on the UI
// thread; a window closed in between ends the chain.
#include <functional>
#include <optional>

#include "os/wide_text.hpp"
#include "platform/win32/win32_backend.hpp"
#include "platform/win32/wv2_runtime/com_handler.hpp"
#include "platform/win32/wv2_runtime/wv2_loader.hpp"
#include "support/log.hpp"

namespace corvane {

// What a web view is made from, kept from the setup (which does not outlive createWebView) for as
// long as the window may need its view made again.
struct WebViewRecipe {
  const MainWindowSpec* spec;  // the context's, which outlives every window
  std::vector<PageScript> scripts;
  std::optional<std::string> dataDirectory;
  std::string browserArguments;
};

namespace {

// One making of a window's web view, from the environment to the first load.
struct PendingWebView {
  std::weak_ptr<Win32WindowState> state;
  std::shared_ptr<const WebViewRecipe> recipe;
  std::function<HRESULT(ICoreWebView2&)> firstLoad;
  WindowCreated done;
  std::size_t scriptsAdded = 0;

  void finish(Result<void> result) {
    if (done) std::exchange(done, nullptr)(std::move(result));
  }
  // The window, unless it was closed while the engine worked.
  std::shared_ptr<Win32WindowState> window() {
    auto alive = state.lock();
    if (!alive || !alive->window) {
      finish(makeError("the window was closed before its web view was ready"));
      return nullptr;
    }
    return alive;
  }
};
using Pending = std::shared_ptr<PendingWebView>;

Result<void> applySettings(ICoreWebView2& webView, const MainWindowSpec& spec) {
  ComPtr<ICoreWebView2Settings> settings;
  if (FAILED(webView.get_Settings(settings.put())) || !settings)
    return makeError("the web view's settings could not be read");
  settings->put_IsScriptEnabled(spec.javascriptDisabled ? FALSE : TRUE);
  settings->put_IsWebMessageEnabled(TRUE);
  // No link address at the bottom of the page, whatever the window asks.
  settings->put_IsStatusBarEnabled(FALSE);
  // A document that cannot be loaded gets the shell's page (wv2_navigation.cpp), with a way to try
  // again and a way back; the engine's own would be a dead end.
  settings->put_IsBuiltInErrorPageEnabled(FALSE);
  settings->put_IsZoomControlEnabled(spec.zoomHotkeysEnabled ? TRUE : FALSE);
  settings->put_AreDevToolsEnabled(spec.devtools.value_or(false) ? TRUE : FALSE);
  // Drops from other programs stay allowed, files among them: the engine hands every drag to
  // the page, where the shell's drag script takes the files (file_drop_script.hpp) and leaves
  // text, links and the page's own drags to the page.
  return {};
}

// The colour the engine shows where the page has painted nothing yet. A runtime without the
// setting keeps its white.
void showBackground(ICoreWebView2Controller& controller, const RgbaColor& colour) {
  ComPtr<ICoreWebView2Controller2> withBackground;
  if (SUCCEEDED(controller.QueryInterface(IID_ICoreWebView2Controller2,
                                          reinterpret_cast<void**>(withBackground.put()))) &&
      withBackground)
    withBackground->put_DefaultBackgroundColor(
        COREWEBVIEW2_COLOR{colour.a, colour.r, colour.g, colour.b});
}

WebProcessEnd webProcessEnd(COREWEBVIEW2_PROCESS_FAILED_KIND) {
  // The base event does not say why a process ended; both engines treat it as a crash.
  return WebProcessEnd::Crashed;
}

Result<void> watchDocuments(const std::shared_ptr<Win32WindowState>& state) {
  std::weak_ptr<Win32WindowState> weak = state;
  auto loading = makeHandler<ICoreWebView2ContentLoadingEventHandler>(
      IID_ICoreWebView2ContentLoadingEventHandler,
      [weak](ICoreWebView2* sender, ICoreWebView2ContentLoadingEventArgs*) {
        auto state = weak.lock();
        if (!state) return;
        // Nothing the old document sent is carried out from now on.
        state->documents.replaced();
        if (!sender || !state->callbacks.onDocumentStarted) return;
        LPWSTR source = nullptr;
        if (SUCCEEDED(sender->get_Source(&source)))
          state->callbacks.onDocumentStarted(takeCoTaskString(source));
      });
  auto failed = makeHandler<ICoreWebView2ProcessFailedEventHandler>(
      IID_ICoreWebView2ProcessFailedEventHandler,
      [weak](ICoreWebView2*, ICoreWebView2ProcessFailedEventArgs* args) {
        auto state = weak.lock();
        COREWEBVIEW2_PROCESS_FAILED_KIND kind{};
        if (!state || !args || FAILED(args->get_ProcessFailedKind(&kind))) return;
        // A frame's own process or a helper process ending leaves the page in place; the engine
        // starts those again itself.
        const bool pageLost =
            kind == COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_EXITED ||
            kind == COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_UNRESPONSIVE ||
            kind == COREWEBVIEW2_PROCESS_FAILED_KIND_BROWSER_PROCESS_EXITED;
        // The browser process takes the whole view with it: the view is made again, in the same
        // window, before the shell's load (or page) reaches it.
        if (kind == COREWEBVIEW2_PROCESS_FAILED_KIND_BROWSER_PROCESS_EXITED) {
          logLine("the engine's browser process for window \"" + state->label +
                  "\" ended; its web view is closed and made again");
          dropDeadWebView(*state);
        }
        // The document went with its process: an answer still on its way has no one to go to.
        if (pageLost) state->documents.replaced();
        if (pageLost && state->callbacks.onWebProcessEnded)
          state->callbacks.onWebProcessEnded(webProcessEnd(kind));
      });
  EventRegistrationToken token{};
  HRESULT hr = state->webView->add_ContentLoading(loading.get(), &token);
  if (SUCCEEDED(hr)) hr = state->webView->add_ProcessFailed(failed.get(), &token);
  if (FAILED(hr))
    return makeError("the web view's events could not be watched (" + describeHresult(hr) + ")");
  return {};
}

// The scripts go in one after another, each once the engine has taken the one before, and the
// first navigation only after the last: no document can start without them.
void addScriptsThenNavigate(const Pending& pending) {
  auto state = pending->window();
  if (!state) return;
  const std::vector<PageScript>& scripts = pending->recipe->scripts;
  if (pending->scriptsAdded == scripts.size()) {
    const HRESULT hr = pending->firstLoad(*state->webView.get());
    if (FAILED(hr))
      return pending->finish(
          makeError("the first page could not be opened (" + describeHresult(hr) + ")"));
    return pending->finish({});
  }
  auto added = makeHandler<ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler>(
      IID_ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler,
      [pending](HRESULT error, LPCWSTR) {
        if (FAILED(error))
          return pending->finish(
              makeError("a start-up script was refused (" + describeHresult(error) + ")"));
        ++pending->scriptsAdded;
        addScriptsThenNavigate(pending);
      });
  const HRESULT hr = state->webView->AddScriptToExecuteOnDocumentCreated(
      widen(sourceForEveryFrame(scripts[pending->scriptsAdded])).c_str(), added.get());
  if (FAILED(hr))
    pending->finish(
        makeError("a start-up script could not be added (" + describeHresult(hr) + ")"));
}

void controllerCreated(const Pending& pending, HRESULT error, ICoreWebView2Controller* controller) {
  auto state = pending->window();
  if (!state) return;
  if (FAILED(error) || !controller)
    return pending->finish(makeError("the WebView2 controller could not be created (" +
                                     describeHresult(FAILED(error) ? error : E_POINTER) + ")"));
  state->controller = ComPtr<ICoreWebView2Controller>::share(controller);
  if (FAILED(controller->get_CoreWebView2(state->webView.put())) || !state->webView)
    return pending->finish(makeError("the controller has no web view"));
  if (auto set = applySettings(*state->webView.get(), *pending->recipe->spec); !set)
    return pending->finish(set.error());
  if (state->startBackground) showBackground(*controller, *state->startBackground);
  if (auto served = serveLocalOrigin(state); !served) return pending->finish(served.error());
  if (auto bridged = listenForBridgeMessages(state); !bridged)
    return pending->finish(bridged.error());
  if (auto watched = watchDocuments(state); !watched) return pending->finish(watched.error());
  if (auto navigating = watchNavigation(state); !navigating)
    return pending->finish(navigating.error());
  if (auto keys = listenForShortcuts(state); !keys) return pending->finish(keys.error());
  if (auto full = followFullScreenElement(state); !full) return pending->finish(full.error());
  if (auto menus = filterContextMenus(state, pending->recipe->spec->devtools.value_or(false));
      !menus)
    return pending->finish(menus.error());
  if (auto asked = listenForPermissions(state); !asked) return pending->finish(asked.error());
  fitWebViewToWindow(*state);
  controller->put_IsVisible(TRUE);
  if (pending->recipe->spec->focusOnCreate)
    controller->MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON_PROGRAMMATIC);
  addScriptsThenNavigate(pending);
}

void environmentCreated(const Pending& pending, HRESULT error, ICoreWebView2Environment* created) {
  auto state = pending->window();
  if (!state) return;
  if (FAILED(error) || !created)
    return pending->finish(makeError("the WebView2 environment could not be created (" +
                                     describeHresult(FAILED(error) ? error : E_POINTER) + ")"));
  state->environment = ComPtr<ICoreWebView2Environment>::share(created);
  auto handler = makeHandler<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler>(
      IID_ICoreWebView2CreateCoreWebView2ControllerCompletedHandler,
      [pending](HRESULT error, ICoreWebView2Controller* controller) {
        controllerCreated(pending, error, controller);
      });
  const HRESULT hr = created->CreateCoreWebView2Controller(state->window, handler.get());
  if (FAILED(hr))
    pending->finish(
        makeError("the WebView2 controller could not be created (" + describeHresult(hr) + ")"));
}

void makeWebView(const Pending& pending) {
  auto state = pending->window();
  if (!state) return;
  const WebViewRecipe& recipe = *pending->recipe;
  auto options = makeEnvironmentOptions(recipe.browserArguments);
  const std::wstring dataFolder = recipe.dataDirectory ? widen(*recipe.dataDirectory) : L"";
  auto handler = makeHandler<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler>(
      IID_ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler,
      [pending](HRESULT error, ICoreWebView2Environment* environment) {
        environmentCreated(pending, error, environment);
      });
  const HRESULT hr = wv2::createEnvironmentWithOptions(
      nullptr, recipe.dataDirectory ? dataFolder.c_str() : nullptr, options.get(), handler.get());
  if (FAILED(hr))
    pending->finish(
        makeError("the WebView2 environment could not be created (" + describeHresult(hr) + ")"));
}

}  // namespace

void Win32Backend::doReleaseStartBackground(const std::shared_ptr<BackendWindow>& window) {
  const auto state = win32Window(window);
  state->startBackground.reset();
  // The engine's own default.
  if (state->controller) showBackground(*state->controller.get(), RgbaColor{255, 255, 255, 255});
}

void dropDeadWebView(Win32WindowState& state) {
  if (state.controller) state.controller->Close();
  state.frames.clear();
  state.webView.reset();
  state.controller.reset();
  state.environment.reset();
}

void remakeWebView(const std::shared_ptr<Win32WindowState>& state,
                   std::function<HRESULT(ICoreWebView2&)> load) {
  if (!state->recipe) return;
  // The latest load wins: a making already under way takes it when it gets there.
  state->waitingLoad = std::move(load);
  if (std::exchange(state->remaking, true)) return;
  std::weak_ptr<Win32WindowState> weak = state;
  auto firstLoad = [weak](ICoreWebView2& view) -> HRESULT {
    auto state = weak.lock();
    return state && state->waitingLoad ? std::exchange(state->waitingLoad, nullptr)(view) : S_OK;
  };
  const std::string label = state->label;
  auto done = [weak, label](Result<void> made) {
    if (auto state = weak.lock()) state->remaking = false;
    if (made)
      logLine("made the web view of window \"" + label + "\" again");
    else
      logLine("the web view of window \"" + label +
              "\" could not be made again: " + made.error().message);
  };
  makeWebView(std::make_shared<PendingWebView>(
      PendingWebView{state, state->recipe, std::move(firstLoad), std::move(done)}));
}

void createWebView(std::shared_ptr<Win32WindowState> state, const WebViewSetup& setup,
                   WindowCreated done) {
  state->recipe = std::make_shared<const WebViewRecipe>(
      WebViewRecipe{&setup.spec, setup.scripts, setup.dataDirectory, setup.browserArguments});
  const std::wstring startUrl = widen(setup.startUrl);
  auto pending = std::make_shared<PendingWebView>(
      PendingWebView{state, state->recipe,
                     [startUrl](ICoreWebView2& view) { return view.Navigate(startUrl.c_str()); },
                     std::move(done)});
  makeWebView(pending);
}

}  // namespace corvane
