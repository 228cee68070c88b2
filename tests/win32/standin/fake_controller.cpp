/*
 * Plays the controller by keeping each property the program puts and writing the put to the
 * journal first. Bounds, focus and closing are passed on to the engine window, while the parent
 * handle is also passed to the web view. Keys travel the other way: the engine window calls
 * offerKey, which runs the AcceleratorKeyPressed handlers and returns their verdict. All event
 * registrations share one store, keyed by event name.
 */
#include "fake_controller.hpp"

#include <cstdint>
#include <string>

#include "journal.hpp"
#include "plan.hpp"

namespace corvane::standin {
namespace {

Event rectOf(const RECT& rect) {
  return {{"left", rect.left}, {"top", rect.top}, {"right", rect.right}, {"bottom", rect.bottom}};
}

// Gives simple puts one common shape, so a test can pick them out by "property". Puts that also
// need the parent's state call record directly under the same event name.
void recordPut(const char* property, Event value) {
  record("controllerPut", {{"property", property}, {"value", std::move(value)}});
}

}  // namespace

// Accepts a null or destroyed handle: the result then has only "handle" and "exists", so readers
// must check "exists" before the other fields.
Event describeWindow(HWND window) {
  Event description = {{"handle", reinterpret_cast<std::uintptr_t>(window)},
                       {"exists", IsWindow(window) != FALSE}};
  if (IsWindow(window) == FALSE) return description;
  wchar_t text[256] = L"";
  // The buffer is used twice, so the title has to be converted before GetClassNameW overwrites it.
  // A title longer than 255 characters is cut.
  GetWindowTextW(window, text, 256);
  description["title"] = textOf(text);
  GetClassNameW(window, text, 256);
  description["class"] = textOf(text);
  // A client rectangle starts at 0,0, so right and bottom are the width and height: an 800 by 600
  // area gives right 800 and bottom 600.
  RECT client{};
  GetClientRect(window, &client);
  description["client"] = rectOf(client);
  description["visible"] = IsWindowVisible(window) != FALSE;
  return description;
}

// Lists each interface version by its own IID, so that QueryInterface can answer for the older
// ones too. The engine window is made before subscriptions_ exists, because members are built in
// the order of declaration; its callback must therefore not run until construction is over.
FakeController::FakeController(HWND parentWindow)
    : FakeObject({IID_ICoreWebView2Controller, IID_ICoreWebView2Controller2,
                  IID_ICoreWebView2Controller3, IID_ICoreWebView2Controller4}),
      parentWindow_(parentWindow),
      engineWindow_(std::make_unique<EngineWindow>(
          parentWindow, [this](COREWEBVIEW2_KEY_EVENT_KIND kind, UINT virtualKey,
                               LPARAM lParam) { return offerKey(kind, virtualKey, lParam); })),
      webView_(ComPtr<FakeWebView>::adopt(new FakeWebView(parentWindow))) {}

FakeController::~FakeController() = default;

// Runs the handlers synchronously, as the engine window needs the answer before it decides what to
// do with the key. They share one arguments object, so the last put_Handled wins. With no handler
// registered the answer is false.
bool FakeController::offerKey(COREWEBVIEW2_KEY_EVENT_KIND kind, UINT virtualKey, LPARAM lParam) {
  auto args = ComPtr<FakeAcceleratorKeyPressedEventArgs>::adopt(
      new FakeAcceleratorKeyPressedEventArgs(kind, virtualKey, lParam));
  for (const auto& handler :
       subscriptions_.of<ICoreWebView2AcceleratorKeyPressedEventHandler>("AcceleratorKeyPressed"))
    handler->Invoke(this, args.get());
  BOOL handled = FALSE;
  args->get_Handled(&handled);
  return handled != FALSE;
}

FakeAcceleratorKeyPressedEventArgs::FakeAcceleratorKeyPressedEventArgs(
    COREWEBVIEW2_KEY_EVENT_KIND kind, UINT virtualKey, LPARAM lParam)
    : FakeObject({IID_ICoreWebView2AcceleratorKeyPressedEventArgs}),
      kind_(kind),
      virtualKey_(virtualKey),
      lParam_(lParam) {}

HRESULT FakeAcceleratorKeyPressedEventArgs::get_KeyEventKind(COREWEBVIEW2_KEY_EVENT_KIND* kind) {
  return valueOut(kind_, kind);
}

HRESULT FakeAcceleratorKeyPressedEventArgs::get_VirtualKey(UINT* virtualKey) {
  return valueOut(virtualKey_, virtualKey);
}

// The narrowing to INT loses nothing of a key message, whose data lies in the low 32 bits even
// where LPARAM has 64.
HRESULT FakeAcceleratorKeyPressedEventArgs::get_KeyEventLParam(INT* lParam) {
  return valueOut(static_cast<INT>(lParam_), lParam);
}

// From the message's lParam, as the engine reads it.
HRESULT FakeAcceleratorKeyPressedEventArgs::get_PhysicalKeyStatus(
    COREWEBVIEW2_PHYSICAL_KEY_STATUS* status) {
  if (status == nullptr) return E_POINTER;
  // Unpacks the Win32 key-message layout: bits 0-15 repeat count, 16-23 scan code, 24 extended
  // key, 29 Alt held, 30 down before, 31 released. For 0xC11D0001 this gives repeat count 1, scan
  // code 0x1D, and extended, down before and released all set, with Alt not held. The unsigned
  // type keeps the shift of bit 31 free of sign extension.
  const auto bits = static_cast<UINT32>(lParam_);
  *status = {bits & 0xFFFF,          (bits >> 16) & 0xFF,    BOOL((bits >> 24) & 1),
             BOOL((bits >> 29) & 1), BOOL((bits >> 30) & 1), BOOL((bits >> 31) & 1)};
  return S_OK;
}

HRESULT FakeAcceleratorKeyPressedEventArgs::get_Handled(BOOL* handled) {
  return valueOut(handled_, handled);
}

HRESULT FakeAcceleratorKeyPressedEventArgs::put_Handled(BOOL handled) {
  handled_ = handled;
  return S_OK;
}

HRESULT FakeController::get_IsVisible(BOOL* isVisible) { return valueOut(visible_, isVisible); }

// Stores the flag for get_IsVisible only; the engine window is neither shown nor hidden.
HRESULT FakeController::put_IsVisible(BOOL isVisible) {
  recordPut("IsVisible", flag(isVisible));
  visible_ = isVisible;
  return S_OK;
}

HRESULT FakeController::get_Bounds(RECT* bounds) { return valueOut(bounds_, bounds); }

// The parent's client area goes along: bounds are meant to fill it.
HRESULT FakeController::put_Bounds(RECT bounds) {
  // Recorded before the engine window moves, so bounds and parent area can be compared as they
  // were at the time of the call.
  record("controllerPut", {{"property", "Bounds"},
                           {"value", rectOf(bounds)},
                           {"parent", describeWindow(parentWindow_)}});
  bounds_ = bounds;
  engineWindow_->place(bounds);
  return S_OK;
}

HRESULT FakeController::get_ZoomFactor(double* zoomFactor) {
  return valueOut(zoomFactor_, zoomFactor);
}

// Only stores the factor; no ZoomFactorChanged handler is invoked.
HRESULT FakeController::put_ZoomFactor(double zoomFactor) {
  recordPut("ZoomFactor", zoomFactor);
  zoomFactor_ = zoomFactor;
  return S_OK;
}

// The name is the key that ties add, remove and delivery together, so all must spell it alike. The
// same holds for every event pair below, of which only AcceleratorKeyPressed is delivered in this
// class.
HRESULT FakeController::add_ZoomFactorChanged(ICoreWebView2ZoomFactorChangedEventHandler* handler,
                                              EventRegistrationToken* token) {
  return subscriptions_.add("ZoomFactorChanged", handler, token);
}

HRESULT FakeController::remove_ZoomFactorChanged(EventRegistrationToken token) {
  return subscriptions_.remove("ZoomFactorChanged", token);
}

// Leaves one journal entry for both values, under its own property name; a test that looks only
// for "Bounds" will not find it.
HRESULT FakeController::SetBoundsAndZoomFactor(RECT bounds, double zoomFactor) {
  record("controllerPut", {{"property", "BoundsAndZoomFactor"},
                           {"value", rectOf(bounds)},
                           {"zoomFactor", zoomFactor},
                           {"parent", describeWindow(parentWindow_)}});
  bounds_ = bounds;
  zoomFactor_ = zoomFactor;
  engineWindow_->place(bounds);
  return S_OK;
}

HRESULT FakeController::MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON reason) {
  record("moveFocus", {{"reason", static_cast<int>(reason)}});
  // The plan can keep the focus where it is while the call still succeeds, so S_OK does not prove
  // that the focus moved.
  if (!plan().engineTakesNoFocus) engineWindow_->focus();
  return S_OK;
}

HRESULT FakeController::add_MoveFocusRequested(ICoreWebView2MoveFocusRequestedEventHandler* handler,
                                               EventRegistrationToken* token) {
  return subscriptions_.add("MoveFocusRequested", handler, token);
}

HRESULT FakeController::remove_MoveFocusRequested(EventRegistrationToken token) {
  return subscriptions_.remove("MoveFocusRequested", token);
}

HRESULT FakeController::add_GotFocus(ICoreWebView2FocusChangedEventHandler* handler,
                                     EventRegistrationToken* token) {
  return subscriptions_.add("GotFocus", handler, token);
}

HRESULT FakeController::remove_GotFocus(EventRegistrationToken token) {
  return subscriptions_.remove("GotFocus", token);
}

HRESULT FakeController::add_LostFocus(ICoreWebView2FocusChangedEventHandler* handler,
                                      EventRegistrationToken* token) {
  return subscriptions_.add("LostFocus", handler, token);
}

HRESULT FakeController::remove_LostFocus(EventRegistrationToken token) {
  return subscriptions_.remove("LostFocus", token);
}

HRESULT FakeController::add_AcceleratorKeyPressed(
    ICoreWebView2AcceleratorKeyPressedEventHandler* handler, EventRegistrationToken* token) {
  return subscriptions_.add("AcceleratorKeyPressed", handler, token);
}

HRESULT FakeController::remove_AcceleratorKeyPressed(EventRegistrationToken token) {
  return subscriptions_.remove("AcceleratorKeyPressed", token);
}

HRESULT FakeController::get_ParentWindow(HWND* parentWindow) {
  return valueOut(parentWindow_, parentWindow);
}

// The controller and the web view each keep the handle, so both are updated together.
HRESULT FakeController::put_ParentWindow(HWND parentWindow) {
  record("controllerPut", {{"property", "ParentWindow"}, {"value", describeWindow(parentWindow)}});
  parentWindow_ = parentWindow;
  webView_->setParentWindow(parentWindow);
  return S_OK;
}

HRESULT FakeController::NotifyParentWindowPositionChanged() {
  record("parentWindowPositionChanged");
  return S_OK;
}

// May be called repeatedly: "again" is false the first time and true from then on. Closing
// destroys the engine window but not this object, which lives until its last reference goes.
HRESULT FakeController::Close() {
  record("controllerClose", {{"again", closed_}});
  closed_ = true;
  engineWindow_->destroy();
  return S_OK;
}

// share() adds a reference and detach() passes it to the caller without releasing it. Each call
// gives the same web view.
HRESULT FakeController::get_CoreWebView2(ICoreWebView2** coreWebView2) {
  if (coreWebView2 == nullptr) return E_POINTER;
  *coreWebView2 = ComPtr<ICoreWebView2>::share(webView_.get()).detach();
  return S_OK;
}

HRESULT FakeController::get_DefaultBackgroundColor(COREWEBVIEW2_COLOR* value) {
  return valueOut(background_, value);
}

// The channels are recorded one by one, so a test can check the alpha apart from the colour.
HRESULT FakeController::put_DefaultBackgroundColor(COREWEBVIEW2_COLOR value) {
  recordPut("DefaultBackgroundColor",
            {{"a", value.A}, {"r", value.R}, {"g", value.G}, {"b", value.B}});
  background_ = value;
  return S_OK;
}

HRESULT FakeController::get_RasterizationScale(double* scale) {
  return valueOut(rasterizationScale_, scale);
}

// Leaves bounds_ and the zoom factor as they are, and invokes no RasterizationScaleChanged
// handler.
HRESULT FakeController::put_RasterizationScale(double scale) {
  recordPut("RasterizationScale", scale);
  rasterizationScale_ = scale;
  return S_OK;
}

HRESULT FakeController::get_ShouldDetectMonitorScaleChanges(BOOL* value) {
  return valueOut(detectsScaleChanges_, value);
}

HRESULT FakeController::put_ShouldDetectMonitorScaleChanges(BOOL value) {
  recordPut("ShouldDetectMonitorScaleChanges", flag(value));
  detectsScaleChanges_ = value;
  return S_OK;
}

HRESULT FakeController::add_RasterizationScaleChanged(
    ICoreWebView2RasterizationScaleChangedEventHandler* handler, EventRegistrationToken* token) {
  return subscriptions_.add("RasterizationScaleChanged", handler, token);
}

HRESULT FakeController::remove_RasterizationScaleChanged(EventRegistrationToken token) {
  return subscriptions_.remove("RasterizationScaleChanged", token);
}

HRESULT FakeController::get_BoundsMode(COREWEBVIEW2_BOUNDS_MODE* boundsMode) {
  return valueOut(boundsMode_, boundsMode);
}

// Changes how nothing here is computed: stored bounds are not converted when the mode changes.
HRESULT FakeController::put_BoundsMode(COREWEBVIEW2_BOUNDS_MODE boundsMode) {
  recordPut("BoundsMode", static_cast<int>(boundsMode));
  boundsMode_ = boundsMode;
  return S_OK;
}

HRESULT FakeController::get_AllowExternalDrop(BOOL* value) {
  return valueOut(allowsExternalDrop_, value);
}

// Only a value to read back; the engine window is not told of it.
HRESULT FakeController::put_AllowExternalDrop(BOOL value) {
  recordPut("AllowExternalDrop", flag(value));
  allowsExternalDrop_ = value;
  return S_OK;
}

}  // namespace corvane::standin
