// <windows.h> comes first, through the backend header.
#include "platform/win32/win32_backend.hpp"

#include <objbase.h>

#include <cstdio>

#include "os/wide_text.hpp"
#include "platform/win32/wv2_runtime/wv2_loader.hpp"
#include "shell/seam/bridge_transport.hpp"
#include "shell/seam/exit_status.hpp"
#include "windows_rules/missing_runtime.hpp"

namespace corvane {
namespace {

// Asks the loader once whether a runtime is available to this user; the answer is kept for the
// life of the process.
bool webView2RuntimeAvailable() {
  LPWSTR version = nullptr;
  const HRESULT hr = wv2::getAvailableBrowserVersionString(nullptr, &version);
  // Success alone is not enough: a null or empty version also counts as no runtime. The text is
  // read here, before it is freed.
  const bool found = SUCCEEDED(hr) && version != nullptr && *version != L'\0';
  if (version) CoTaskMemFree(version);
  return found;
}

}  // namespace

std::unique_ptr<Backend> createPlatformBackend() { return std::make_unique<Win32Backend>(); }

Win32Backend::~Win32Backend() {
  // Null when the event loop was never set up or failed before this window was made.
  if (taskWindow_) DestroyWindow(taskWindow_);
}

LocalOrigin Win32Backend::localOrigin() const { return httpsLocalOrigin(); }

std::string Win32Backend::bridgeTransport() const { return webMessageTransport(); }

Result<void> Win32Backend::doCreateEventLoop() {
  // Comes before any window is made, since Windows fixes a process's DPI awareness early and later
  // calls may be refused.
  makeProcessPerMonitorDpiAware();
  // The engine's objects live in a single-threaded apartment on this thread.
  const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
  // Only failures stop here: S_FALSE, meaning COM was already initialised on this thread in the
  // same mode, passes.
  if (FAILED(com)) return makeError("COM could not be initialised (" + describeHresult(com) + ")");
  if (auto registered = registerWindowClasses(*this); !registered) return registered;
  taskWindow_ = createTaskWindow(*this);
  if (!taskWindow_) return makeError("the event loop's message window could not be created");
  // A missing runtime does not fail the event loop; doCreateWindow reports it, after showing the
  // user a dialog.
  runtimeAvailable_ = webView2RuntimeAvailable();
  return {};
}

void Win32Backend::doCreateWindow(const WebViewSetup& setup, WindowCreated done) {
  if (!runtimeAvailable_) {
    showMissingRuntimeDialog();
    return done(makeError(kMissingRuntimeError));
  }
  auto state = std::make_shared<Win32WindowState>(setup.spec.label, setup.callbacks);
  // Filled in before createMainWindow, which is handed the state and may use it while the window
  // is being made.
  state->backend = this;
  state->origin = setup.origin;
  state->startBackground = setup.startBackground;
  auto window = createMainWindow(setup.spec, setup.icon, *state);
  if (!window) return done(window.error());
  state->window = *window;
  // Reached only with a real window, so a failed creation leaves nothing registered with the base.
  addWindow(state);
  createWebView(state, setup, [this, state, done = std::move(done)](Result<void> created) {
    // A window whose web view failed does not stay; its destruction must not end the loop with
    // 0 before the failure is reported, so the report comes first.
    if (!created && state->window) {
      done(created);
      // The report may itself have led to the window's destruction, so the handle is tested again.
      if (IsWindow(state->window)) DestroyWindow(state->window);
      return;
    }
    done(std::move(created));
  });
}

void Win32Backend::doRunScript(const std::shared_ptr<BackendWindow>& window,
                               const std::string& script) {
  const auto state = win32Window(window);
  // Without a view the script is dropped, unlike a load, which waits for a new view. The null
  // handler means the script's result is not collected.
  if (state->webView) state->webView->ExecuteScript(widen(script).c_str(), nullptr);
}

void Win32Backend::doLoadUrl(const std::shared_ptr<BackendWindow>& window, const std::string& url) {
  // The lambda owns the widened text, because the load may run later on a remade view, when the
  // caller's string is gone.
  loadOnWebView(window,
                [url = widen(url)](ICoreWebView2& view) { return view.Navigate(url.c_str()); });
}

void Win32Backend::doShowHtml(const std::shared_ptr<BackendWindow>& window,
                              const std::string& html) {
  loadOnWebView(window, [html = widen(html)](ICoreWebView2& view) {
    return view.NavigateToString(html.c_str());
  });
}

void Win32Backend::loadOnWebView(const std::shared_ptr<BackendWindow>& window,
                                 std::function<HRESULT(ICoreWebView2&)> load) {
  const auto state = win32Window(window);
  if (state->webView) {
    load(*state->webView.get());
    return;
  }
  // No view: the engine's browser process took it along; the load waits for a new one.
  remakeWebView(state, load);
}

void Win32Backend::postToUi(std::function<void()> task) {
  {
    // The lock covers only the queue, and the task is queued before the wake-up is posted, so the
    // UI thread finds it there.
    std::lock_guard<std::mutex> lock(tasksLock_);
    tasks_.push_back(std::move(task));
  }
  PostMessageW(taskWindow_, WM_APP, 0, 0);
}

void Win32Backend::runPostedTasks() {
  // One wake-up drains the whole queue: if three tasks were posted, the first message runs all
  // three and the other two find it empty.
  for (;;) {
    std::function<void()> task;
    {
      std::lock_guard<std::mutex> lock(tasksLock_);
      if (tasks_.empty()) return;
      // Taken out under the lock but run after it is released, so a task may call postToUi without
      // deadlocking.
      task = std::move(tasks_.front());
      tasks_.pop_front();
    }
    task();
  }
}

void Win32Backend::destroyed(Win32WindowState& state) {
  // Cleared first, so code that runs during the teardown sees that the window is gone, as the
  // callback in doCreateWindow does.
  state.window = nullptr;
  menuBarWindowDestroyed(state);
  // The controller is closed while the references are still held; only then are view, controller
  // and environment let go.
  if (state.controller) state.controller->Close();
  state.webView.reset();
  state.controller.reset();
  state.environment.reset();
  // Last: the state may go with it.
  windowDestroyed(state);
}

void Win32Backend::doDestroyWindow(const std::shared_ptr<BackendWindow>& window) {
  const HWND native = win32Window(window)->window;
  if (native && IsWindow(native)) DestroyWindow(native);
}

void Win32Backend::doQuit(int status) { PostQuitMessage(status); }

int Win32Backend::doRun() {
  MSG message;
  BOOL got;
  // GetMessageW gives 0 for WM_QUIT, which ends the loop, and -1 for an error, so the result is
  // not a plain boolean.
  while ((got = GetMessageW(&message, nullptr, 0, 0)) != 0) {
    if (got == -1) return kExitFailure;
    // A key the menu bar takes is neither translated nor dispatched, so the page never sees it.
    if (takeShortcut(message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  // PostQuitMessage puts its status in wParam; that value counts only when the base is not
  // quitting with a status of its own.
  return quitting() ? exitStatus() : static_cast<int>(message.wParam);
}

}  // namespace corvane
