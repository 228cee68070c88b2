#pragma once
// A child frame of the page: it takes the program's handlers for its messages, its documents and
// its end, and records what the program posts to it. The plan creates, feeds and destroys frames.

#include <string>

#include "fake_object.hpp"
#include "platform/win32/wv2_runtime/wv2_api.hpp"
#include "subscriptions.hpp"

namespace corvane::standin {

// Implements the second version of the interface, whose vtable begins with the first, so one
// object serves both. Make it with new: the last Release runs delete this.
class FakeFrame final : public FakeObject<ICoreWebView2Frame2> {
 public:
  // `posted` counts every message posted to any frame or the view, for the plan's waits.
  FakeFrame(std::wstring name, std::size_t& posted);

  // Both accessors return references into the frame, good only while somebody holds the frame.
  const std::wstring& name() const { return name_; }
  const Subscriptions& subscriptions() const { return subscriptions_; }
  // Sets the flag and nothing more: it calls no Destroyed handler, and no method turns the flag
  // back. IsDestroyed and the journal entries of later posts read it.
  void markDestroyed() { destroyed_ = true; }

  HRESULT STDMETHODCALLTYPE get_Name(LPWSTR* name) override;
  HRESULT STDMETHODCALLTYPE add_NameChanged(ICoreWebView2FrameNameChangedEventHandler* handler,
                                            EventRegistrationToken* token) override;
  HRESULT STDMETHODCALLTYPE remove_NameChanged(EventRegistrationToken token) override;
  HRESULT STDMETHODCALLTYPE AddHostObjectToScriptWithOrigins(LPCWSTR name, VARIANT* object,
                                                             UINT32 originsCount,
                                                             LPCWSTR* origins) override;
  HRESULT STDMETHODCALLTYPE RemoveHostObjectFromScript(LPCWSTR name) override;
  HRESULT STDMETHODCALLTYPE add_Destroyed(ICoreWebView2FrameDestroyedEventHandler* handler,
                                          EventRegistrationToken* token) override;
  HRESULT STDMETHODCALLTYPE remove_Destroyed(EventRegistrationToken token) override;
  HRESULT STDMETHODCALLTYPE IsDestroyed(BOOL* destroyed) override;
  HRESULT STDMETHODCALLTYPE
  add_NavigationStarting(ICoreWebView2FrameNavigationStartingEventHandler* handler,
                         EventRegistrationToken* token) override;
  HRESULT STDMETHODCALLTYPE remove_NavigationStarting(EventRegistrationToken token) override;
  HRESULT STDMETHODCALLTYPE
  add_ContentLoading(ICoreWebView2FrameContentLoadingEventHandler* handler,
                     EventRegistrationToken* token) override;
  HRESULT STDMETHODCALLTYPE remove_ContentLoading(EventRegistrationToken token) override;
  HRESULT STDMETHODCALLTYPE
  add_NavigationCompleted(ICoreWebView2FrameNavigationCompletedEventHandler* handler,
                          EventRegistrationToken* token) override;
  HRESULT STDMETHODCALLTYPE remove_NavigationCompleted(EventRegistrationToken token) override;
  HRESULT STDMETHODCALLTYPE
  add_DOMContentLoaded(ICoreWebView2FrameDOMContentLoadedEventHandler* handler,
                       EventRegistrationToken* token) override;
  HRESULT STDMETHODCALLTYPE remove_DOMContentLoaded(EventRegistrationToken token) override;
  HRESULT STDMETHODCALLTYPE
  ExecuteScript(LPCWSTR javaScript, ICoreWebView2ExecuteScriptCompletedHandler* handler) override;
  // Refused with E_NOTIMPL, so a JSON post to a frame neither shows in the journal nor raises the
  // count; the string version below does both.
  HRESULT STDMETHODCALLTYPE PostWebMessageAsJson(LPCWSTR webMessageAsJson) override;
  HRESULT STDMETHODCALLTYPE PostWebMessageAsString(LPCWSTR webMessageAsString) override;
  HRESULT STDMETHODCALLTYPE
  add_WebMessageReceived(ICoreWebView2FrameWebMessageReceivedEventHandler* handler,
                         EventRegistrationToken* token) override;
  HRESULT STDMETHODCALLTYPE remove_WebMessageReceived(EventRegistrationToken token) override;

 private:
  std::wstring name_;
  // Not owned. It is shared with whoever made the frame, so posts from several frames add up in
  // one number.
  std::size_t& posted_;
  // Holds the handlers by event name and token for the add_ and remove_ methods that are served.
  Subscriptions subscriptions_;
  bool destroyed_ = false;
};

// Passed to a FrameCreated handler, which asks it for the frame.
class FakeFrameCreatedEventArgs final : public FakeObject<ICoreWebView2FrameCreatedEventArgs> {
 public:
  explicit FakeFrameCreatedEventArgs(FakeFrame* frame);
  HRESULT STDMETHODCALLTYPE get_Frame(ICoreWebView2Frame** value) override;

 private:
  // A counted reference, so the frame stays alive as long as these arguments do, even if its maker
  // lets go of it first.
  ComPtr<FakeFrame> frame_;
};

}  // namespace corvane::standin
