// <windows.h> comes first, through the backend header.
#include "platform/win32/win32_backend.hpp"

#include <objbase.h>

#include <algorithm>
#include <cstdio>

#include "os/wide_text.hpp"
#include "platform/win32/wv2_loader.hpp"
#include "shell/bridge_script.hpp"
#include "shell/missing_runtime.hpp"
#include "shell/shell.hpp"
#include "support/ui_thread.hpp"

namespace corvane {
namespace {

// Asks the loader once whether a runtime is available to this user; the answer is kept for the
// life of the process.
bool webView2RuntimeAvailable() {
  LPWSTR version = nullptr;
  const HRESULT hr = wv2::getAvailableBrowserVersionString(nullptr, &version);
  const bool found = SUCCEEDED(hr) && version != nullptr && *version != L'\0';
  if (version) CoTaskMemFree(version);
  return found;
}

}  // namespace

std::unique_ptr<Backend> createPlatformBackend() { return std::make_unique<Win32Backend>(); }

Win32Backend::~Win32Backend() {
  if (taskWindow_) DestroyWindow(taskWindow_);
}

LocalOrigin Win32Backend::localOrigin() const { return httpsLocalOrigin(); }

std::string Win32Backend::bridgeTransport() const { return webMessageTransport(); }

Result<void> Win32Backend::createEventLoop() {
  makeProcessPerMonitorDpiAware();
  // The engine's objects live in a single-threaded apartment on this thread.
  const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  if (FAILED(com)) return makeError("COM could not be initialised (" + describeHresult(com) + ")");
  if (auto registered = registerWindowClasses(*this); !registered) return registered;
  taskWindow_ = createTaskWindow(*this);
  if (!taskWindow_) return makeError("the event loop's message window could not be created");
  runtimeAvailable_ = webView2RuntimeAvailable();
  return {};
}

void Win32Backend::createWindow(const WebViewSetup& setup, WindowCreated done) {
  if (!runtimeAvailable_) {
    showMissingRuntimeDialog();
    return done(makeError(kMissingRuntimeError));
  }
  auto state = std::make_shared<Win32WindowState>();
  state->backend = this;
  state->label = setup.spec.label;
  state->callbacks = setup.callbacks;
  state->origin = setup.origin;
  auto window = createMainWindow(setup.spec, setup.icon, *state);
  if (!window) return done(window.error());
  state->window = *window;
  windows_.push_back(state);
  createWebView(state, setup, [this, state, done = std::move(done)](Result<void> created) {
    // A window whose web view failed does not stay; its destruction must not end the loop with
    // 0 before the failure is reported, so the report comes first.
    if (!created && state->window) {
      done(created);
      if (IsWindow(state->window)) DestroyWindow(state->window);
      return;
    }
    done(std::move(created));
  });
}

Win32WindowState* Win32Backend::find(std::string_view label) const { return share(label).get(); }

std::shared_ptr<Win32WindowState> Win32Backend::share(std::string_view label) const {
  for (const auto& window : windows_)
    if (window->label == label) return window;
  return nullptr;
}

void Win32Backend::runScript(std::string_view webviewLabel, const std::string& script) {
  assertUiThread("Win32Backend::runScript");
  Win32WindowState* state = find(webviewLabel);
  if (state && state->webView) state->webView->ExecuteScript(widen(script).c_str(), nullptr);
}

void Win32Backend::loadUrl(std::string_view webviewLabel, const std::string& url) {
  Win32WindowState* state = find(webviewLabel);
  if (state && state->webView) state->webView->Navigate(widen(url).c_str());
}

void Win32Backend::postToUi(std::function<void()> task) {
  {
    std::lock_guard<std::mutex> lock(tasksLock_);
    tasks_.push_back(std::move(task));
  }
  PostMessageW(taskWindow_, WM_APP, 0, 0);
}

void Win32Backend::runPostedTasks() {
  for (;;) {
    std::function<void()> task;
    {
      std::lock_guard<std::mutex> lock(tasksLock_);
      if (tasks_.empty()) return;
      task = std::move(tasks_.front());
      tasks_.pop_front();
    }
    task();
  }
}

void Win32Backend::windowDestroyed(HWND window) {
  auto found = std::find_if(windows_.begin(), windows_.end(),
                            [window](const auto& state) { return state->window == window; });
  if (found == windows_.end()) return;
  std::shared_ptr<Win32WindowState> state = *found;
  windows_.erase(found);
  state->window = nullptr;
  // The system destroys a window's menu bar with the window; its bitmaps stay ours to free.
  if (state->menuBar) state->menuBar->leaveToWindow();
  state->menuBar.reset();
  state->menuBarActivated = nullptr;
  if (state->controller) state->controller->Close();
  state->webView.reset();
  state->controller.reset();
  state->environment.reset();
  if (windows_.empty() && !quitting_) {
    quitting_ = true;
    PostQuitMessage(exitStatus_);
  }
}

void Win32Backend::endLoop(int status) {
  if (quitting_) return;
  exitStatus_ = status;
  quitting_ = true;
  while (!windows_.empty()) {
    const std::shared_ptr<Win32WindowState> state = windows_.back();
    if (state->window && IsWindow(state->window)) DestroyWindow(state->window);
    // Destroying it normally removes it (windowDestroyed); never loop on one that stays.
    if (!windows_.empty() && windows_.back() == state) windows_.pop_back();
  }
  PostQuitMessage(status);
}

int Win32Backend::run(std::function<void()> onStart) {
  postToUi(std::move(onStart));
  MSG message;
  BOOL got;
  while ((got = GetMessageW(&message, nullptr, 0, 0)) != 0) {
    if (got == -1) return kExitFailure;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return quitting_ ? exitStatus_ : static_cast<int>(message.wParam);
}

std::optional<WindowSnapshot> Win32Backend::windowSnapshot(std::string_view label) const {
  const Win32WindowState* state = find(label);
  if (!state || !state->window) return std::nullopt;
  return describeWindow(state->window);
}

std::vector<MonitorInfo> Win32Backend::monitors() const { return describeMonitors(); }

std::optional<MonitorInfo> Win32Backend::primaryMonitor() const { return describePrimaryMonitor(); }

}  // namespace corvane
