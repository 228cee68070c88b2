#pragma once
// The engine's own window inside the program's window, as the runtime makes one with each
// controller: a child that fills the controller's bounds and takes the keyboard focus when the
// controller moves it there. Like the engine, it offers each accelerator-like key (with Ctrl or
// Alt held, function keys, Escape) to the controller's AcceleratorKeyPressed handlers before its
// page sees it, and it registers an OLE drop target of its own. Keys ("engineKey") and drags
// ("engineDrop") that reach it are recorded.

// <windows.h> must come first: the other system headers build on its types.
#include <windows.h>

#include <functional>

#include "os/com_ptr_win32.hpp"
#include "platform/win32/wv2_runtime/wv2_api.hpp"

namespace corvane::standin {

class EngineWindow {
 public:
  // Offers a key to the host; answers whether the host handled it.
  using OfferKey =
      std::function<bool(COREWEBVIEW2_KEY_EVENT_KIND kind, UINT virtualKey, LPARAM lParam)>;

  EngineWindow(HWND parent, OfferKey offerKey);
  ~EngineWindow();
  EngineWindow(const EngineWindow&) = delete;
  EngineWindow& operator=(const EngineWindow&) = delete;

  void place(const RECT& bounds);
  void focus();
  void destroy();

 private:
  static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  void key(UINT message, WPARAM wParam, LPARAM lParam);

  HWND window_ = nullptr;
  OfferKey offerKey_;
  ComPtr<IDropTarget> dropTarget_;
};

}  // namespace corvane::standin
