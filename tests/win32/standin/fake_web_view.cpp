/*
 * Plays the browser's view towards the program: calls are journaled, handlers are kept by event
 * name, and the first navigation sets the plan going. The plan's player gets the view itself, and
 * can ask it which requests are filtered, which scripts ran and which frames exist. Completion
 * handlers are not called in place but handed to later(), with a counted reference to keep them
 * alive. The view and its frames share one count of posted messages. Calls it does not serve are
 * refused, some through unimplemented() with a name, others with a bare E_NOTIMPL.
 */
#include "fake_web_view.hpp"

#include <string>
#include <utility>

#include "journal.hpp"
#include "later.hpp"
#include "out_text.hpp"
#include "plan.hpp"
#include "player.hpp"
#include "wildcard.hpp"

namespace corvane::standin {

// Without frames, the view answers only for the first version, as an older runtime's does.
FakeWebView::FakeWebView(HWND parentWindow)
    : FakeObject(plan().noFrames
                     ? std::initializer_list<IID>{IID_ICoreWebView2}
                     : std::initializer_list<IID>{IID_ICoreWebView2, IID_ICoreWebView2_2,
                                                  IID_ICoreWebView2_3, IID_ICoreWebView2_4,
                                                  IID_ICoreWebView2_10, IID_ICoreWebView2_11}),
      parentWindow_(parentWindow),
      settings_(ComPtr<FakeSettings>::adopt(new FakeSettings())) {}

// One filter has to pass both tests, context and pattern; two filters that each pass one do not
// add up. A filter for CONTEXT_ALL passes the first test for an image or a script alike, so its
// pattern alone decides. With no filters the answer is false.
bool FakeWebView::filtered(const std::wstring& uri,
                           COREWEBVIEW2_WEB_RESOURCE_CONTEXT context) const {
  for (const Filter& filter : filters_)
    if ((filter.context == COREWEBVIEW2_WEB_RESOURCE_CONTEXT_ALL || filter.context == context) &&
        wildcardMatch(filter.uri, uri))
      return true;
  return false;
}

// The script added earliest, or an empty string when none was added.
std::wstring FakeWebView::firstScript() const {
  return scripts_.empty() ? std::wstring() : scripts_.front();
}

// The caller gets its own reference to the one settings object, so a value put through one pointer
// is seen through another.
HRESULT FakeWebView::get_Settings(ICoreWebView2Settings** settings) {
  if (settings == nullptr) return E_POINTER;
  *settings = ComPtr<ICoreWebView2Settings>::share(settings_.get()).detach();
  return S_OK;
}

HRESULT FakeWebView::get_Source(LPWSTR* uri) { return copyOut(source_, uri); }

// The call is journaled before its argument is checked, so a refused navigation shows up too.
HRESULT FakeWebView::Navigate(LPCWSTR uri) {
  record("navigate", {{"uri", textOf(uri)}});
  // Leaves before source_ and the count change, so a null address neither replaces the current one
  // nor uses up the first navigation that starts the plan.
  if (uri == nullptr) return E_INVALIDARG;
  source_ = uri;
  // The plan plays against the first page, as a page's own requests and messages would; once per
  // program, not again for a view made after the browser process ended.
  static bool planStarted = false;
  // The order of the two tests matters: the static flag is touched only on a view's first
  // navigation. First view: count 1, flag false, so the plan starts and the flag becomes true. Its
  // second navigation: count 2, the flag is not looked at. A later view: count 1 again, but the
  // flag is already true and nothing starts.
  if (++navigations_ == 1 && !std::exchange(planStarted, true)) {
    // The lambda holds a reference of its own, so the view still exists when the plan begins, even
    // if the program has released it by then.
    auto self = ComPtr<FakeWebView>::share(this);
    later(0, [self] { playPlan(self); });
  }
  return S_OK;
}

// Journaled only: source_ and the navigation count stay as they are, so this call does not start
// the plan.
HRESULT FakeWebView::NavigateToString(LPCWSTR htmlContent) {
  record("navigateToString", {{"html", textOf(htmlContent)}});
  return S_OK;
}

// In the pairs served by subscriptions_, the add and the remove must pass the same event name,
// since the name and the token are all that remove is given to find the handler.
HRESULT FakeWebView::add_NavigationStarting(ICoreWebView2NavigationStartingEventHandler* handler,
                                            EventRegistrationToken* token) {
  return subscriptions_.add("NavigationStarting", handler, token);
}

HRESULT FakeWebView::remove_NavigationStarting(EventRegistrationToken token) {
  return subscriptions_.remove("NavigationStarting", token);
}

HRESULT FakeWebView::add_ContentLoading(ICoreWebView2ContentLoadingEventHandler* handler,
                                        EventRegistrationToken* token) {
  return subscriptions_.add("ContentLoading", handler, token);
}

HRESULT FakeWebView::remove_ContentLoading(EventRegistrationToken token) {
  return subscriptions_.remove("ContentLoading", token);
}

HRESULT FakeWebView::add_SourceChanged(ICoreWebView2SourceChangedEventHandler* handler,
                                       EventRegistrationToken* token) {
  return subscriptions_.add("SourceChanged", handler, token);
}

HRESULT FakeWebView::remove_SourceChanged(EventRegistrationToken token) {
  return subscriptions_.remove("SourceChanged", token);
}

HRESULT FakeWebView::add_HistoryChanged(ICoreWebView2HistoryChangedEventHandler* handler,
                                        EventRegistrationToken* token) {
  return subscriptions_.add("HistoryChanged", handler, token);
}

HRESULT FakeWebView::remove_HistoryChanged(EventRegistrationToken token) {
  return subscriptions_.remove("HistoryChanged", token);
}

HRESULT FakeWebView::add_NavigationCompleted(ICoreWebView2NavigationCompletedEventHandler* handler,
                                             EventRegistrationToken* token) {
  return subscriptions_.add("NavigationCompleted", handler, token);
}

HRESULT FakeWebView::remove_NavigationCompleted(EventRegistrationToken token) {
  return subscriptions_.remove("NavigationCompleted", token);
}

// Takes the same handler type as add_NavigationStarting, so only the name string keeps frame and
// page navigations apart; the compiler would not notice a mix-up.
HRESULT FakeWebView::add_FrameNavigationStarting(
    ICoreWebView2NavigationStartingEventHandler* handler, EventRegistrationToken* token) {
  return subscriptions_.add("FrameNavigationStarting", handler, token);
}

HRESULT FakeWebView::remove_FrameNavigationStarting(EventRegistrationToken token) {
  return subscriptions_.remove("FrameNavigationStarting", token);
}

// Again the handler type is shared with the page's own event, and the name makes the difference.
HRESULT FakeWebView::add_FrameNavigationCompleted(
    ICoreWebView2NavigationCompletedEventHandler* handler, EventRegistrationToken* token) {
  return subscriptions_.add("FrameNavigationCompleted", handler, token);
}

HRESULT FakeWebView::remove_FrameNavigationCompleted(EventRegistrationToken token) {
  return subscriptions_.remove("FrameNavigationCompleted", token);
}

HRESULT FakeWebView::add_ScriptDialogOpening(ICoreWebView2ScriptDialogOpeningEventHandler* handler,
                                             EventRegistrationToken* token) {
  return subscriptions_.add("ScriptDialogOpening", handler, token);
}

HRESULT FakeWebView::remove_ScriptDialogOpening(EventRegistrationToken token) {
  return subscriptions_.remove("ScriptDialogOpening", token);
}

HRESULT FakeWebView::add_PermissionRequested(ICoreWebView2PermissionRequestedEventHandler* handler,
                                             EventRegistrationToken* token) {
  return subscriptions_.add("PermissionRequested", handler, token);
}

HRESULT FakeWebView::remove_PermissionRequested(EventRegistrationToken token) {
  return subscriptions_.remove("PermissionRequested", token);
}

HRESULT FakeWebView::add_ProcessFailed(ICoreWebView2ProcessFailedEventHandler* handler,
                                       EventRegistrationToken* token) {
  return subscriptions_.add("ProcessFailed", handler, token);
}

HRESULT FakeWebView::remove_ProcessFailed(EventRegistrationToken token) {
  return subscriptions_.remove("ProcessFailed", token);
}

// Stores the script, then answers with an id. A null script is journaled and refused, and its
// handler is never called.
HRESULT FakeWebView::AddScriptToExecuteOnDocumentCreated(
    LPCWSTR javaScript, ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler* handler) {
  record("addScript", {{"script", textOf(javaScript)}});
  if (javaScript == nullptr) return E_INVALIDARG;
  // Order counts here, as firstScript takes the front. Must come before the id is made, which uses
  // the new size.
  scripts_.emplace_back(javaScript);
  // A null handler is allowed: the script is kept, the caller just learns no id.
  if (handler != nullptr) {
    auto done =
        ComPtr<ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler>::share(handler);
    // The first script gets "script-1", the second "script-2". The id is fixed now and copied into
    // the lambda, so scripts added before the handler runs do not change it.
    const std::wstring id = L"script-" + std::to_wstring(scripts_.size());
    // The text passed to Invoke belongs to the lambda, so a handler that wants to keep the id has
    // to copy it.
    later(0, [done, id] { done->Invoke(S_OK, id.c_str()); });
  }
  return S_OK;
}

// Only journals the id. scripts_ keeps its entry, so firstScript is unaffected and the ids of
// later scripts go on rising without repeats.
HRESULT FakeWebView::RemoveScriptToExecuteOnDocumentCreated(LPCWSTR id) {
  record("removeScript", {{"id", textOf(id)}});
  return S_OK;
}

// Plain, case-sensitive substring search over what ExecuteScript was given; scripts added for
// document creation are not looked at. An empty part matches as soon as one script was executed.
bool FakeWebView::ranScriptContaining(const std::wstring& part) const {
  for (const std::wstring& script : executed_)
    if (script.find(part) != std::wstring::npos) return true;
  return false;
}

// Nothing is run: the text is journaled and kept for ranScriptContaining, and the handler is told
// of success.
HRESULT FakeWebView::ExecuteScript(LPCWSTR javaScript,
                                   ICoreWebView2ExecuteScriptCompletedHandler* handler) {
  record("executeScript", {{"script", textOf(javaScript)}});
  // A null script is kept as an empty entry, because building a std::wstring from a null pointer
  // is undefined.
  executed_.emplace_back(javaScript ? javaScript : L"");
  if (handler != nullptr) {
    auto done = ComPtr<ICoreWebView2ExecuteScriptCompletedHandler>::share(handler);
    // Results are JSON text, so this is the JSON value null, which the real runtime also gives for
    // a script without a result.
    later(0, [done] { done->Invoke(S_OK, L"null"); });
  }
  return S_OK;
}

// The name given to unimplemented() tells which call was refused; keep it in step with the method.
HRESULT FakeWebView::CapturePreview(COREWEBVIEW2_CAPTURE_PREVIEW_IMAGE_FORMAT, IStream*,
                                    ICoreWebView2CapturePreviewCompletedHandler*) {
  return unimplemented("ICoreWebView2::CapturePreview");
}

// Leaves only a journal entry: no event is raised and the navigation count does not move.
HRESULT FakeWebView::Reload() {
  record("reload");
  return S_OK;
}

// Adds to the counter that createFrame also lends to the frames. One JSON post and one string post
// here plus one string post to a frame raise it by 3.
HRESULT FakeWebView::PostWebMessageAsJson(LPCWSTR webMessageAsJson) {
  record("postJson", {{"text", textOf(webMessageAsJson)}});
  ++postedMessages_;
  return S_OK;
}

// Counted like a JSON post but journaled under another event name, so the two kinds can be told
// apart.
HRESULT FakeWebView::PostWebMessageAsString(LPCWSTR webMessageAsString) {
  record("postString", {{"text", textOf(webMessageAsString)}});
  ++postedMessages_;
  return S_OK;
}

HRESULT FakeWebView::add_WebMessageReceived(ICoreWebView2WebMessageReceivedEventHandler* handler,
                                            EventRegistrationToken* token) {
  return subscriptions_.add("WebMessageReceived", handler, token);
}

HRESULT FakeWebView::remove_WebMessageReceived(EventRegistrationToken token) {
  return subscriptions_.remove("WebMessageReceived", token);
}

HRESULT FakeWebView::CallDevToolsProtocolMethod(
    LPCWSTR, LPCWSTR, ICoreWebView2CallDevToolsProtocolMethodCompletedHandler*) {
  return unimplemented("ICoreWebView2::CallDevToolsProtocolMethod");
}

// There is no separate browser process, so this is the program's own id. Code that waits for or
// ends the process with this id would be acting on itself.
HRESULT FakeWebView::get_BrowserProcessId(UINT32* value) {
  return valueOut(GetCurrentProcessId(), value);
}

// No history is kept, so both directions answer FALSE however many navigations there were, and
// GoBack and GoForward are refused.
HRESULT FakeWebView::get_CanGoBack(BOOL* canGoBack) { return valueOut(FALSE, canGoBack); }

HRESULT FakeWebView::get_CanGoForward(BOOL* canGoForward) { return valueOut(FALSE, canGoForward); }

HRESULT FakeWebView::GoBack() { return unimplemented("ICoreWebView2::GoBack"); }

HRESULT FakeWebView::GoForward() { return unimplemented("ICoreWebView2::GoForward"); }

HRESULT FakeWebView::GetDevToolsProtocolEventReceiver(
    LPCWSTR, ICoreWebView2DevToolsProtocolEventReceiver**) {
  return unimplemented("ICoreWebView2::GetDevToolsProtocolEventReceiver");
}

HRESULT FakeWebView::Stop() {
  record("stop");
  return S_OK;
}

HRESULT FakeWebView::add_NewWindowRequested(ICoreWebView2NewWindowRequestedEventHandler* handler,
                                            EventRegistrationToken* token) {
  return subscriptions_.add("NewWindowRequested", handler, token);
}

HRESULT FakeWebView::remove_NewWindowRequested(EventRegistrationToken token) {
  return subscriptions_.remove("NewWindowRequested", token);
}

HRESULT FakeWebView::add_DocumentTitleChanged(
    ICoreWebView2DocumentTitleChangedEventHandler* handler, EventRegistrationToken* token) {
  return subscriptions_.add("DocumentTitleChanged", handler, token);
}

HRESULT FakeWebView::remove_DocumentTitleChanged(EventRegistrationToken token) {
  return subscriptions_.remove("DocumentTitleChanged", token);
}

HRESULT FakeWebView::get_DocumentTitle(LPWSTR* title) { return copyOut(L"", title); }

// Fails, but after the journal entry, so the attempt and the object's name can still be seen.
HRESULT FakeWebView::AddHostObjectToScript(LPCWSTR name, VARIANT*) {
  record("addHostObject", {{"name", textOf(name)}});
  return E_NOTIMPL;
}

HRESULT FakeWebView::RemoveHostObjectFromScript(LPCWSTR) {
  return unimplemented("ICoreWebView2::RemoveHostObjectFromScript");
}

HRESULT FakeWebView::OpenDevToolsWindow() {
  record("openDevTools");
  return S_OK;
}

HRESULT FakeWebView::add_ContainsFullScreenElementChanged(
    ICoreWebView2ContainsFullScreenElementChangedEventHandler* handler,
    EventRegistrationToken* token) {
  return subscriptions_.add("ContainsFullScreenElementChanged", handler, token);
}

HRESULT FakeWebView::remove_ContainsFullScreenElementChanged(EventRegistrationToken token) {
  return subscriptions_.remove("ContainsFullScreenElementChanged", token);
}

// The change event carries no value and its handlers ask here, so the flag has to be set before
// they are called.
HRESULT FakeWebView::get_ContainsFullScreenElement(BOOL* containsFullScreenElement) {
  return valueOut(fullScreenElement_ ? TRUE : FALSE, containsFullScreenElement);
}

// Subscribing adds no filter: filtered() answers from filters_ alone, which
// AddWebResourceRequestedFilter fills.
HRESULT FakeWebView::add_WebResourceRequested(
    ICoreWebView2WebResourceRequestedEventHandler* handler, EventRegistrationToken* token) {
  return subscriptions_.add("WebResourceRequested", handler, token);
}

HRESULT FakeWebView::remove_WebResourceRequested(EventRegistrationToken token) {
  return subscriptions_.remove("WebResourceRequested", token);
}

// Duplicates are not merged: the same pair added twice makes two entries and needs two removals.
HRESULT FakeWebView::AddWebResourceRequestedFilter(LPCWSTR uri,
                                                   COREWEBVIEW2_WEB_RESOURCE_CONTEXT context) {
  record("addFilter", {{"uri", textOf(uri)}, {"context", static_cast<int>(context)}});
  if (uri == nullptr) return E_INVALIDARG;
  filters_.push_back({uri, context});
  return S_OK;
}

// Looks for the exact pair that was added. The pattern is compared as text, not matched as a
// wildcard, and CONTEXT_ALL equals only itself, so removing with ALL does not take out a filter
// added for images.
HRESULT FakeWebView::RemoveWebResourceRequestedFilter(LPCWSTR uri,
                                                      COREWEBVIEW2_WEB_RESOURCE_CONTEXT context) {
  record("removeFilter", {{"uri", textOf(uri)}, {"context", static_cast<int>(context)}});
  if (uri == nullptr) return E_INVALIDARG;
  for (auto filter = filters_.begin(); filter != filters_.end(); ++filter)
    if (filter->uri == uri && filter->context == context) {
      // Erasing invalidates the iterator, so the loop must end here; this is also why one call
      // removes one entry at most.
      filters_.erase(filter);
      return S_OK;
    }
  // No such filter, or one already removed.
  return E_INVALIDARG;
}

HRESULT FakeWebView::add_WindowCloseRequested(
    ICoreWebView2WindowCloseRequestedEventHandler* handler, EventRegistrationToken* token) {
  return subscriptions_.add("WindowCloseRequested", handler, token);
}

HRESULT FakeWebView::remove_WindowCloseRequested(EventRegistrationToken token) {
  return subscriptions_.remove("WindowCloseRequested", token);
}

// Makes a frame and keeps it under its name. Using a name again replaces the entry and drops the
// view's reference to the earlier frame, which then lives on only if somebody else holds it.
FakeFrame& FakeWebView::createFrame(const std::wstring& name) {
  // The new frame starts with one reference, which adopt takes over; sharing it instead would
  // leave one too many.
  auto frame = ComPtr<FakeFrame>::adopt(new FakeFrame(name, postedMessages_));
  // Taken before the move below, which empties the local pointer. The returned reference is good
  // only while the map or another holder keeps the frame.
  FakeFrame& made = *frame.get();
  frames_[name] = std::move(frame);
  return made;
}

// The pointer is borrowed, with no reference added, and is null for an unknown name. A frame
// marked destroyed is still found, as marking does not take it out of the map.
FakeFrame* FakeWebView::frame(const std::wstring& name) const {
  auto found = frames_.find(name);
  return found == frames_.end() ? nullptr : found->second.get();
}

// QueryInterface can succeed for a later version and its methods still refuse, as here, so the
// program has to check each result. The handler is dropped and the token is not written.
HRESULT FakeWebView::add_WebResourceResponseReceived(
    ICoreWebView2WebResourceResponseReceivedEventHandler*, EventRegistrationToken*) {
  return E_NOTIMPL;
}
HRESULT FakeWebView::remove_WebResourceResponseReceived(EventRegistrationToken) {
  return E_NOTIMPL;
}
HRESULT FakeWebView::NavigateWithWebResourceRequest(ICoreWebView2WebResourceRequest*) {
  return E_NOTIMPL;
}
HRESULT FakeWebView::add_DOMContentLoaded(ICoreWebView2DOMContentLoadedEventHandler*,
                                          EventRegistrationToken*) {
  return E_NOTIMPL;
}
HRESULT FakeWebView::remove_DOMContentLoaded(EventRegistrationToken) { return E_NOTIMPL; }
// The getters refused in this way leave the caller's pointer as it was, not even setting it to
// null.
HRESULT FakeWebView::get_CookieManager(ICoreWebView2CookieManager**) { return E_NOTIMPL; }
HRESULT FakeWebView::get_Environment(ICoreWebView2Environment**) { return E_NOTIMPL; }
HRESULT FakeWebView::TrySuspend(ICoreWebView2TrySuspendCompletedHandler*) { return E_NOTIMPL; }
HRESULT FakeWebView::Resume() { return E_NOTIMPL; }
HRESULT FakeWebView::get_IsSuspended(BOOL*) { return E_NOTIMPL; }
HRESULT FakeWebView::SetVirtualHostNameToFolderMapping(LPCWSTR, LPCWSTR,
                                                       COREWEBVIEW2_HOST_RESOURCE_ACCESS_KIND) {
  return E_NOTIMPL;
}
HRESULT FakeWebView::ClearVirtualHostNameToFolderMapping(LPCWSTR) { return E_NOTIMPL; }
// Belongs to the fourth version of the interface, which the constructor leaves out under noFrames;
// the program's query for it then fails and it cannot subscribe through it.
HRESULT FakeWebView::add_FrameCreated(ICoreWebView2FrameCreatedEventHandler* handler,
                                      EventRegistrationToken* token) {
  return subscriptions_.add("FrameCreated", handler, token);
}
HRESULT FakeWebView::remove_FrameCreated(EventRegistrationToken token) {
  return subscriptions_.remove("FrameCreated", token);
}
HRESULT FakeWebView::add_DownloadStarting(ICoreWebView2DownloadStartingEventHandler* handler,
                                          EventRegistrationToken* token) {
  return subscriptions_.add("DownloadStarting", handler, token);
}
HRESULT FakeWebView::remove_DownloadStarting(EventRegistrationToken token) {
  return subscriptions_.remove("DownloadStarting", token);
}
// Twenty placeholders, 77 to 96, hold the vtable places between the download event and the
// authentication event. COM calls go by position, so if one were missing from the interface, each
// later method would be reached through the wrong slot. They are needed although versions 5 to 9
// are not answered for, because version 10 extends them.
HRESULT FakeWebView::unusedSlot77() { return unimplemented("slot 77"); }
HRESULT FakeWebView::unusedSlot78() { return unimplemented("slot 78"); }
HRESULT FakeWebView::unusedSlot79() { return unimplemented("slot 79"); }
HRESULT FakeWebView::unusedSlot80() { return unimplemented("slot 80"); }
HRESULT FakeWebView::unusedSlot81() { return unimplemented("slot 81"); }
HRESULT FakeWebView::unusedSlot82() { return unimplemented("slot 82"); }
HRESULT FakeWebView::unusedSlot83() { return unimplemented("slot 83"); }
HRESULT FakeWebView::unusedSlot84() { return unimplemented("slot 84"); }
HRESULT FakeWebView::unusedSlot85() { return unimplemented("slot 85"); }
HRESULT FakeWebView::unusedSlot86() { return unimplemented("slot 86"); }
HRESULT FakeWebView::unusedSlot87() { return unimplemented("slot 87"); }
HRESULT FakeWebView::unusedSlot88() { return unimplemented("slot 88"); }
HRESULT FakeWebView::unusedSlot89() { return unimplemented("slot 89"); }
HRESULT FakeWebView::unusedSlot90() { return unimplemented("slot 90"); }
HRESULT FakeWebView::unusedSlot91() { return unimplemented("slot 91"); }
HRESULT FakeWebView::unusedSlot92() { return unimplemented("slot 92"); }
HRESULT FakeWebView::unusedSlot93() { return unimplemented("slot 93"); }
HRESULT FakeWebView::unusedSlot94() { return unimplemented("slot 94"); }
HRESULT FakeWebView::unusedSlot95() { return unimplemented("slot 95"); }
HRESULT FakeWebView::unusedSlot96() { return unimplemented("slot 96"); }
// Reached through version 10, so its place in the vtable depends on the placeholders before it.
HRESULT FakeWebView::add_BasicAuthenticationRequested(
    ICoreWebView2BasicAuthenticationRequestedEventHandler* handler, EventRegistrationToken* token) {
  return subscriptions_.add("BasicAuthenticationRequested", handler, token);
}
HRESULT FakeWebView::remove_BasicAuthenticationRequested(EventRegistrationToken token) {
  return subscriptions_.remove("BasicAuthenticationRequested", token);
}

// Takes the number at run time, so one function can stand behind many slots: unusedSlot(5) reports
// "ICoreWebView2 slot 5".
HRESULT FakeWebView::unusedSlot(int slot) {
  return unimplemented("ICoreWebView2 slot " + std::to_string(slot));
}

// Has one string more than CallDevToolsProtocolMethod, for the session, and is refused under its
// own interface's name.
HRESULT FakeWebView::CallDevToolsProtocolMethodForSession(
    LPCWSTR, LPCWSTR, LPCWSTR, ICoreWebView2CallDevToolsProtocolMethodCompletedHandler*) {
  return unimplemented("ICoreWebView2_11::CallDevToolsProtocolMethodForSession");
}

// Comes with version 11, which noFrames also leaves out, so an older runtime without context menu
// events can be played too.
HRESULT FakeWebView::add_ContextMenuRequested(
    ICoreWebView2ContextMenuRequestedEventHandler* handler, EventRegistrationToken* token) {
  return subscriptions_.add("ContextMenuRequested", handler, token);
}

HRESULT FakeWebView::remove_ContextMenuRequested(EventRegistrationToken token) {
  return subscriptions_.remove("ContextMenuRequested", token);
}

}  // namespace corvane::standin
