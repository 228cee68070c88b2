/*
 * Gives the program a frame it can subscribe to and post to. Handlers for the end of the frame,
 * its content loading and its messages go into subscriptions_ under the event's name; a posted
 * string is journaled and counted. FakeFrameCreatedEventArgs hands such a frame to the program.
 * The methods that return E_NOTIMPL do so without touching the frame's state or the journal.
 */
#include "fake_frame.hpp"

#include "journal.hpp"
#include "out_text.hpp"

namespace corvane::standin {

// Both IIDs lead to the same object. posted_ binds to the caller's counter and copies nothing, so
// that counter has to outlive the frame's last post.
FakeFrame::FakeFrame(std::wstring name, std::size_t& posted)
    : FakeObject({IID_ICoreWebView2Frame, IID_ICoreWebView2Frame2}),
      name_(std::move(name)),
      posted_(posted) {}

HRESULT FakeFrame::get_Name(LPWSTR* name) { return copyOut(name_, name); }
HRESULT FakeFrame::add_NameChanged(ICoreWebView2FrameNameChangedEventHandler*,
                                   EventRegistrationToken*) {
  return E_NOTIMPL;
}
HRESULT FakeFrame::remove_NameChanged(EventRegistrationToken) { return E_NOTIMPL; }
HRESULT FakeFrame::AddHostObjectToScriptWithOrigins(LPCWSTR, VARIANT*, UINT32, LPCWSTR*) {
  return E_NOTIMPL;
}
HRESULT FakeFrame::RemoveHostObjectFromScript(LPCWSTR) { return E_NOTIMPL; }
HRESULT FakeFrame::add_Destroyed(ICoreWebView2FrameDestroyedEventHandler* handler,
                                 EventRegistrationToken* token) {
  return subscriptions_.add("Destroyed", handler, token);
}
HRESULT FakeFrame::remove_Destroyed(EventRegistrationToken token) {
  return subscriptions_.remove("Destroyed", token);
}
// Follows the flag that markDestroyed sets; a null pointer gets E_POINTER from valueOut.
HRESULT FakeFrame::IsDestroyed(BOOL* destroyed) {
  return valueOut<BOOL>(destroyed_ ? TRUE : FALSE, destroyed);
}
HRESULT FakeFrame::add_NavigationStarting(ICoreWebView2FrameNavigationStartingEventHandler*,
                                          EventRegistrationToken*) {
  return E_NOTIMPL;
}
HRESULT FakeFrame::remove_NavigationStarting(EventRegistrationToken) { return E_NOTIMPL; }
HRESULT FakeFrame::add_ContentLoading(ICoreWebView2FrameContentLoadingEventHandler* handler,
                                      EventRegistrationToken* token) {
  return subscriptions_.add("ContentLoading", handler, token);
}
HRESULT FakeFrame::remove_ContentLoading(EventRegistrationToken token) {
  return subscriptions_.remove("ContentLoading", token);
}
HRESULT FakeFrame::add_NavigationCompleted(ICoreWebView2FrameNavigationCompletedEventHandler*,
                                           EventRegistrationToken*) {
  return E_NOTIMPL;
}
HRESULT FakeFrame::remove_NavigationCompleted(EventRegistrationToken) { return E_NOTIMPL; }
HRESULT FakeFrame::add_DOMContentLoaded(ICoreWebView2FrameDOMContentLoadedEventHandler*,
                                        EventRegistrationToken*) {
  return E_NOTIMPL;
}
HRESULT FakeFrame::remove_DOMContentLoaded(EventRegistrationToken) { return E_NOTIMPL; }
HRESULT FakeFrame::ExecuteScript(LPCWSTR, ICoreWebView2ExecuteScriptCompletedHandler*) {
  return E_NOTIMPL;
}
HRESULT FakeFrame::PostWebMessageAsJson(LPCWSTR) { return E_NOTIMPL; }

// A post after the end still succeeds and still counts; only the "destroyed" field tells it apart.
// Post "a", mark the frame destroyed, post "b": the journal shows false, then true, and the
// counter has gone up by 2.
HRESULT FakeFrame::PostWebMessageAsString(LPCWSTR webMessageAsString) {
  record("framePostString", {{"frame", textOf(name_.c_str())},
                             {"text", textOf(webMessageAsString)},
                             {"destroyed", destroyed_}});
  ++posted_;
  return S_OK;
}

HRESULT FakeFrame::add_WebMessageReceived(ICoreWebView2FrameWebMessageReceivedEventHandler* handler,
                                          EventRegistrationToken* token) {
  return subscriptions_.add("WebMessageReceived", handler, token);
}
HRESULT FakeFrame::remove_WebMessageReceived(EventRegistrationToken token) {
  return subscriptions_.remove("WebMessageReceived", token);
}

// The pointer is borrowed from the caller, hence share and not adopt, which is for the reference a
// new object starts with.
FakeFrameCreatedEventArgs::FakeFrameCreatedEventArgs(FakeFrame* frame)
    : FakeObject({IID_ICoreWebView2FrameCreatedEventArgs}),
      frame_(ComPtr<FakeFrame>::share(frame)) {}

// Detaches a copy, so the caller owns one reference and must release it, while frame_ stays set
// for the next call.
HRESULT FakeFrameCreatedEventArgs::get_Frame(ICoreWebView2Frame** value) {
  if (value == nullptr) return E_POINTER;
  *value = ComPtr<FakeFrame>(frame_).detach();
  return S_OK;
}

}  // namespace corvane::standin
