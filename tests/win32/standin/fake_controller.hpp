/*
 * Declares the controller with its engine window and web view, and the arguments object for
 * accelerator keys. The controller owns the engine window alone but shares the web view by
 * reference count, so the program can hold the web view longer than the controller. A key reaches
 * the program by way of the engine window's callback, the private offerKey and a fresh arguments
 * object, and the handled flag returns along the same path. Property fields start with the values
 * a program reads before it puts any.
 */
#pragma once
// The controller: the web view's place in the program's window. It records the parent window
// (with its title and client area, so a test can tell which window it is) and every property the
// program puts.

#include <memory>

#include "engine_window.hpp"
#include "fake_object.hpp"
#include "fake_web_view.hpp"
#include "journal.hpp"
#include "os/com_ptr_win32.hpp"
#include "platform/win32/wv2_runtime/wv2_api.hpp"
#include "subscriptions.hpp"

namespace corvane::standin {

// Implements the newest interface it offers; the older controller interfaces are its bases, so one
// object serves them all.
class FakeController final : public FakeObject<ICoreWebView2Controller4> {
 public:
  // Creates the engine window and the web view at once, both for the given parent.
  explicit FakeController(HWND parentWindow);
  ~FakeController() override;

  HRESULT STDMETHODCALLTYPE get_IsVisible(BOOL* isVisible) override;
  HRESULT STDMETHODCALLTYPE put_IsVisible(BOOL isVisible) override;
  HRESULT STDMETHODCALLTYPE get_Bounds(RECT* bounds) override;
  HRESULT STDMETHODCALLTYPE put_Bounds(RECT bounds) override;
  HRESULT STDMETHODCALLTYPE get_ZoomFactor(double* zoomFactor) override;
  HRESULT STDMETHODCALLTYPE put_ZoomFactor(double zoomFactor) override;
  HRESULT STDMETHODCALLTYPE add_ZoomFactorChanged(
      ICoreWebView2ZoomFactorChangedEventHandler* handler, EventRegistrationToken* token) override;
  HRESULT STDMETHODCALLTYPE remove_ZoomFactorChanged(EventRegistrationToken token) override;
  HRESULT STDMETHODCALLTYPE SetBoundsAndZoomFactor(RECT bounds, double zoomFactor) override;
  HRESULT STDMETHODCALLTYPE MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON reason) override;
  HRESULT STDMETHODCALLTYPE add_MoveFocusRequested(
      ICoreWebView2MoveFocusRequestedEventHandler* handler, EventRegistrationToken* token) override;
  HRESULT STDMETHODCALLTYPE remove_MoveFocusRequested(EventRegistrationToken token) override;
  HRESULT STDMETHODCALLTYPE add_GotFocus(ICoreWebView2FocusChangedEventHandler* handler,
                                         EventRegistrationToken* token) override;
  HRESULT STDMETHODCALLTYPE remove_GotFocus(EventRegistrationToken token) override;
  HRESULT STDMETHODCALLTYPE add_LostFocus(ICoreWebView2FocusChangedEventHandler* handler,
                                          EventRegistrationToken* token) override;
  HRESULT STDMETHODCALLTYPE remove_LostFocus(EventRegistrationToken token) override;
  HRESULT STDMETHODCALLTYPE
  add_AcceleratorKeyPressed(ICoreWebView2AcceleratorKeyPressedEventHandler* handler,
                            EventRegistrationToken* token) override;
  HRESULT STDMETHODCALLTYPE remove_AcceleratorKeyPressed(EventRegistrationToken token) override;
  HRESULT STDMETHODCALLTYPE get_ParentWindow(HWND* parentWindow) override;
  HRESULT STDMETHODCALLTYPE put_ParentWindow(HWND parentWindow) override;
  HRESULT STDMETHODCALLTYPE NotifyParentWindowPositionChanged() override;
  HRESULT STDMETHODCALLTYPE Close() override;
  // The caller receives a reference of its own and must release it.
  HRESULT STDMETHODCALLTYPE get_CoreWebView2(ICoreWebView2** coreWebView2) override;

  HRESULT STDMETHODCALLTYPE get_DefaultBackgroundColor(COREWEBVIEW2_COLOR* value) override;
  HRESULT STDMETHODCALLTYPE put_DefaultBackgroundColor(COREWEBVIEW2_COLOR value) override;

  HRESULT STDMETHODCALLTYPE get_RasterizationScale(double* scale) override;
  HRESULT STDMETHODCALLTYPE put_RasterizationScale(double scale) override;
  HRESULT STDMETHODCALLTYPE get_ShouldDetectMonitorScaleChanges(BOOL* value) override;
  HRESULT STDMETHODCALLTYPE put_ShouldDetectMonitorScaleChanges(BOOL value) override;
  HRESULT STDMETHODCALLTYPE
  add_RasterizationScaleChanged(ICoreWebView2RasterizationScaleChangedEventHandler* handler,
                                EventRegistrationToken* token) override;
  HRESULT STDMETHODCALLTYPE remove_RasterizationScaleChanged(EventRegistrationToken token) override;
  HRESULT STDMETHODCALLTYPE get_BoundsMode(COREWEBVIEW2_BOUNDS_MODE* boundsMode) override;
  HRESULT STDMETHODCALLTYPE put_BoundsMode(COREWEBVIEW2_BOUNDS_MODE boundsMode) override;

  HRESULT STDMETHODCALLTYPE get_AllowExternalDrop(BOOL* value) override;
  HRESULT STDMETHODCALLTYPE put_AllowExternalDrop(BOOL value) override;

 private:
  // Reached only through the callback given to the engine window. True means that a handler
  // claimed the key.
  bool offerKey(COREWEBVIEW2_KEY_EVENT_KIND kind, UINT virtualKey, LPARAM lParam);

  // Kept as a plain handle, not owned: the program may destroy the window, which describeWindow
  // allows for.
  HWND parentWindow_;
  // Its callback captures this controller's address, so it must not outlive the controller; sole
  // ownership sees to that.
  std::unique_ptr<EngineWindow> engineWindow_;
  // Exists from construction on, so get_CoreWebView2 needs no check for null.
  ComPtr<FakeWebView> webView_;
  // Holds the handlers of all the controller's events, told apart by name.
  Subscriptions subscriptions_;
  BOOL visible_ = TRUE;
  // All zeros until the first put, so get_Bounds then reports an empty rectangle.
  RECT bounds_{};
  double zoomFactor_ = 1.0;
  // The order is alpha, red, green, blue: opaque white.
  COREWEBVIEW2_COLOR background_{255, 255, 255, 255};
  double rasterizationScale_ = 1.0;
  BOOL detectsScaleChanges_ = TRUE;
  // In this mode bounds are physical pixels, independent of the rasterization scale.
  COREWEBVIEW2_BOUNDS_MODE boundsMode_ = COREWEBVIEW2_BOUNDS_MODE_USE_RAW_PIXELS;
  BOOL allowsExternalDrop_ = TRUE;
  // Feeds only the "again" field of the journal. Other methods do not consult it, so they still
  // answer after Close.
  bool closed_ = false;
};

// The arguments of AcceleratorKeyPressed, as the engine's window fills them.
class FakeAcceleratorKeyPressedEventArgs final
    : public FakeObject<ICoreWebView2AcceleratorKeyPressedEventArgs> {
 public:
  // Takes the key message's values as they are; one object is made per offered key and shared by
  // all its handlers.
  FakeAcceleratorKeyPressedEventArgs(COREWEBVIEW2_KEY_EVENT_KIND kind, UINT virtualKey,
                                     LPARAM lParam);

  HRESULT STDMETHODCALLTYPE get_KeyEventKind(COREWEBVIEW2_KEY_EVENT_KIND* kind) override;
  HRESULT STDMETHODCALLTYPE get_VirtualKey(UINT* virtualKey) override;
  HRESULT STDMETHODCALLTYPE get_KeyEventLParam(INT* lParam) override;
  HRESULT STDMETHODCALLTYPE
  get_PhysicalKeyStatus(COREWEBVIEW2_PHYSICAL_KEY_STATUS* status) override;
  HRESULT STDMETHODCALLTYPE get_Handled(BOOL* handled) override;
  HRESULT STDMETHODCALLTYPE put_Handled(BOOL handled) override;

 private:
  COREWEBVIEW2_KEY_EVENT_KIND kind_;
  UINT virtualKey_;
  // Kept whole, so that get_KeyEventLParam and get_PhysicalKeyStatus draw on the same bits and
  // cannot disagree.
  LPARAM lParam_;
  // Unless a handler sets it, the key counts as not handled.
  BOOL handled_ = FALSE;
};

// The window as the journal shows it: its handle, title, class and client area.
Event describeWindow(HWND window);

}  // namespace corvane::standin
