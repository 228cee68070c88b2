/*
 * Stands in for the browser engine's child window: it takes the focus, keys and drags as the
 * engine would and records them in the journal. The constructor creates the window, ties it to the
 * object and registers a drop target; place, focus and destroy then act on it and do nothing once
 * it is gone. Key messages go from the window procedure to key, which may offer them to the host's
 * callback before recording the outcome.
 */
#include "engine_window.hpp"

#include <ole2.h>

#include <cstdint>
#include <utility>

#include "fake_object.hpp"
#include "journal.hpp"

namespace corvane::standin {
namespace {

constexpr const wchar_t* kClass = L"CorvaneStandinEngineWindow";

// The engine's own target: it records what reaches it and takes every drag as a copy, as the
// engine does before it hands the drag to the page (whose scripts decide what happens to it).
class EngineDropTarget final : public FakeObject<IDropTarget> {
 public:
  EngineDropTarget() : FakeObject({IID_IDropTarget}) {}

  HRESULT STDMETHODCALLTYPE DragEnter(IDataObject*, DWORD, POINTL, DWORD* effect) override {
    return take("enter", effect);
  }
  HRESULT STDMETHODCALLTYPE DragOver(DWORD, POINTL, DWORD* effect) override {
    return take("over", effect);
  }
  HRESULT STDMETHODCALLTYPE DragLeave() override {
    record("engineDrop", {{"what", "leave"}});
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Drop(IDataObject*, DWORD, POINTL, DWORD* effect) override {
    return take("drop", effect);
  }

 private:
  static HRESULT take(const char* what, DWORD* effect) {
    record("engineDrop", {{"what", what}});
    // Accepts the drag as a copy whatever effects the source allows. The pointer may be null.
    if (effect) *effect = DROPEFFECT_COPY;
    return S_OK;
  }
};

void registerClass(WNDPROC windowProc) {
  // The static runs the registration once per process, so the window procedure of the first call
  // is the one that counts.
  static const bool registered = [windowProc] {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = windowProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    windowClass.lpszClassName = kClass;
    return RegisterClassExW(&windowClass) != 0;
  }();
  (void)registered;
}

// GetKeyState sets the high bit of a signed 16-bit value for a pressed key, which makes it
// negative. It reflects the keyboard as of the message being handled.
bool held(int virtualKey) { return GetKeyState(virtualKey) < 0; }

}  // namespace

EngineWindow::EngineWindow(HWND parent, OfferKey offerKey) : offerKey_(std::move(offerKey)) {
  registerClass(windowProc);
  // Created with no size; it covers nothing until place gives it bounds.
  window_ = CreateWindowExW(0, kClass, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 0, 0, 0, 0,
                            parent, nullptr, GetModuleHandleW(nullptr), nullptr);
  // window_ stays null, and the other methods test for that.
  if (!window_) {
    record("planError", {{"reason", "the engine window could not be made"}});
    return;
  }
  // Messages sent during creation arrive before this and find no object, so the window procedure
  // must accept a null pointer.
  SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  dropTarget_ = ComPtr<IDropTarget>::adopt(new EngineDropTarget());
  // The engine sets up OLE for its own windows; the program needs none of it.
  const HRESULT ole = OleInitialize(nullptr);
  if (FAILED(ole)) record("planError", {{"reason", "OLE could not be initialised"}});
  const HRESULT registered = RegisterDragDrop(window_, dropTarget_.get());
  record("engineWindow", {{"handle", reinterpret_cast<std::uintptr_t>(window_)},
                          {"dropTargetRegistered", SUCCEEDED(registered)}});
}

EngineWindow::~EngineWindow() { destroy(); }

void EngineWindow::place(const RECT& bounds) {
  // Turns edges into a size: left 10 and right 110 give a width of 100.
  if (window_)
    MoveWindow(window_, bounds.left, bounds.top, bounds.right - bounds.left,
               bounds.bottom - bounds.top, TRUE);
}

void EngineWindow::focus() {
  if (window_) SetFocus(window_);
}

void EngineWindow::destroy() {
  if (!window_) return;
  // Cleared first, so a second call, such as the destructor's after an explicit destroy, returns
  // at once. The window's pointer to this object goes next, so messages sent during destruction
  // cannot reach it.
  HWND window = std::exchange(window_, nullptr);
  SetWindowLongPtrW(window, GWLP_USERDATA, 0);
  // Whatever target the window has now goes with it, as the engine's windows take theirs.
  RevokeDragDrop(window);
  DestroyWindow(window);
}

LRESULT CALLBACK EngineWindow::windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* self = reinterpret_cast<EngineWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  switch (message) {
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
      if (self) self->key(message, wParam, lParam);
      // The page has the key: no menu bar opens for Alt, as with the engine.
      return 0;
    case WM_CHAR:
    case WM_SYSCHAR:
      return 0;
    default:
      return DefWindowProcW(window, message, wParam, lParam);
  }
}

void EngineWindow::key(UINT message, WPARAM wParam, LPARAM lParam) {
  const auto virtualKey = static_cast<UINT>(wParam);
  const bool system = message == WM_SYSKEYDOWN || message == WM_SYSKEYUP;
  const bool down = message == WM_KEYDOWN || message == WM_SYSKEYDOWN;
  // Only keys that may be shortcuts are offered: with Ctrl or Alt held, system keys, F1 to F24 and
  // Escape. Ctrl+T qualifies; a plain T, or T with Shift, does not.
  const bool accelerator = held(VK_CONTROL) || held(VK_MENU) || system ||
                           (virtualKey >= VK_F1 && virtualKey <= VK_F24) || virtualKey == VK_ESCAPE;
  const COREWEBVIEW2_KEY_EVENT_KIND kind =
      system ? (down ? COREWEBVIEW2_KEY_EVENT_KIND_SYSTEM_KEY_DOWN
                     : COREWEBVIEW2_KEY_EVENT_KIND_SYSTEM_KEY_UP)
             : (down ? COREWEBVIEW2_KEY_EVENT_KIND_KEY_DOWN : COREWEBVIEW2_KEY_EVENT_KIND_KEY_UP);
  // The callback runs only for an accelerator and only if one was given; otherwise the key counts
  // as not handled.
  const bool handled = accelerator && offerKey_ && offerKey_(kind, virtualKey, lParam);
  // Written after the callback has returned, so anything it records comes before this entry. Keys
  // that were not offered are recorded too.
  record("engineKey", {{"virtualKey", virtualKey},
                       {"down", down},
                       {"control", held(VK_CONTROL)},
                       {"shift", held(VK_SHIFT)},
                       {"alt", held(VK_MENU)},
                       {"offered", accelerator},
                       {"handled", handled},
                       {"byProgram", GetMessageExtraInfo() != 0}});
}

}  // namespace corvane::standin
