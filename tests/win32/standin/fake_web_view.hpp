/*
 * Stands in for the browser view in tests: the program calls it through the ordinary COM
 * interface, while the test plan drives it through the plain C++ methods at the top. The two sides
 * meet in the private fields. The plan sets state such as the source or the full-screen flag for
 * the interface's getters to report, and finds the program's handlers through subscriptions(). The
 * inline setters raise no event, so a step that needs both has to do both. The fields have no
 * lock, so calls must stay on the one thread the runtime's objects belong to.
 */
#pragma once
// The web view. It records what the program asks of it (scripts, filters, navigations, posted
// messages, scripts run, handlers added) and holds what the plan's steps need to reach the
// program: its handlers, its filters, its bridge key, its window.

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "fake_frame.hpp"
#include "fake_object.hpp"
#include "fake_settings.hpp"
#include "os/com_ptr_win32.hpp"
#include "platform/win32/wv2_runtime/wv2_api.hpp"
#include "subscriptions.hpp"

namespace corvane::standin {

// Deriving from version 11 brings in the earlier versions by inheritance, so their methods need
// overrides here too, even those that act nothing out; a pure virtual left over would make the
// class abstract and impossible to create. The order of declarations in this class does not matter
// to callers, since the vtable follows the interfaces.
class FakeWebView final : public FakeObject<ICoreWebView2_11> {
 public:
  explicit FakeWebView(HWND parentWindow);

  void setParentWindow(HWND window) { parentWindow_ = window; }
  // The top document is now at `uri`, as when a page moved on by itself; Source reports it.
  void showDocument(std::wstring uri) { source_ = std::move(uri); }
  // A reference into the view, not a copy: showDocument() changes the text behind it, so copy it
  // to compare before and after.
  const std::wstring& source() const { return source_; }
  // Whether the document holds a fullscreen element now, as ContainsFullScreenElement says.
  void holdFullScreenElement(bool holds) { fullScreenElement_ = holds; }
  HWND parentWindow() const { return parentWindow_; }
  const Subscriptions& subscriptions() const { return subscriptions_; }
  // Whether a filter the program added covers this request (`*` matches any run of characters).
  bool filtered(const std::wstring& uri, COREWEBVIEW2_WEB_RESOURCE_CONTEXT context) const;
  // The text of the first script added, empty before there is one.
  std::wstring firstScript() const;
  std::size_t postedMessages() const { return postedMessages_; }
  // Counted apart from navigationId(): showDocument() moves source() but changes neither number,
  // and startNavigation() raises the id without touching this count.
  std::size_t navigations() const { return navigations_; }
  // Whether the program has run a script (ExecuteScript) whose text contains `part`.
  bool ranScriptContaining(const std::wstring& part) const;
  // The id of the document's latest navigation: each "navigationStarting" step without one of its
  // own starts a new one.
  UINT64 navigationId() const { return navigationId_; }
  // Increments first and returns the new id: from the initial 0 the first call gives 1 and the
  // second 2, so 0 means that no navigation has started. Call it once per navigation and use
  // navigationId() for the later events of the same one, or their ids will not match.
  UINT64 startNavigation() { return ++navigationId_; }
  // Child frames by name, made by the plan; posts to them count among postedMessages().
  FakeFrame& createFrame(const std::wstring& name);
  FakeFrame* frame(const std::wstring& name) const;

  HRESULT STDMETHODCALLTYPE get_Settings(ICoreWebView2Settings** settings) override;
  // The string belongs to the caller, who frees it with CoTaskMemFree; test code can read source()
  // instead and has nothing to free.
  HRESULT STDMETHODCALLTYPE get_Source(LPWSTR* uri) override;
  HRESULT STDMETHODCALLTYPE Navigate(LPCWSTR uri) override;
  HRESULT STDMETHODCALLTYPE NavigateToString(LPCWSTR htmlContent) override;
  // Each add_ and remove_ pair works by token: the value written by add_ is what remove_ needs,
  // because a handler pointer alone does not tell two subscriptions of the same handler apart.
  HRESULT STDMETHODCALLTYPE add_NavigationStarting(
      ICoreWebView2NavigationStartingEventHandler* handler, EventRegistrationToken* token) override;
  HRESULT STDMETHODCALLTYPE remove_NavigationStarting(EventRegistrationToken token) override;
  // FakeContentLoadingEventArgs carries a navigation id, which has to be the one its
  // NavigationStarting had: a program that pairs events by id would otherwise take the document
  // for another navigation's.
  HRESULT STDMETHODCALLTYPE add_ContentLoading(ICoreWebView2ContentLoadingEventHandler* handler,
                                               EventRegistrationToken* token) override;
  HRESULT STDMETHODCALLTYPE remove_ContentLoading(EventRegistrationToken token) override;
  HRESULT STDMETHODCALLTYPE add_SourceChanged(ICoreWebView2SourceChangedEventHandler* handler,
                                              EventRegistrationToken* token) override;
  HRESULT STDMETHODCALLTYPE remove_SourceChanged(EventRegistrationToken token) override;
  HRESULT STDMETHODCALLTYPE add_HistoryChanged(ICoreWebView2HistoryChangedEventHandler* handler,
                                               EventRegistrationToken* token) override;
  HRESULT STDMETHODCALLTYPE remove_HistoryChanged(EventRegistrationToken token) override;
  HRESULT STDMETHODCALLTYPE
  add_NavigationCompleted(ICoreWebView2NavigationCompletedEventHandler* handler,
                          EventRegistrationToken* token) override;
  HRESULT STDMETHODCALLTYPE remove_NavigationCompleted(EventRegistrationToken token) override;
  HRESULT STDMETHODCALLTYPE add_FrameNavigationStarting(
      ICoreWebView2NavigationStartingEventHandler* handler, EventRegistrationToken* token) override;
  HRESULT STDMETHODCALLTYPE remove_FrameNavigationStarting(EventRegistrationToken token) override;
  HRESULT STDMETHODCALLTYPE
  add_FrameNavigationCompleted(ICoreWebView2NavigationCompletedEventHandler* handler,
                               EventRegistrationToken* token) override;
  HRESULT STDMETHODCALLTYPE remove_FrameNavigationCompleted(EventRegistrationToken token) override;
  HRESULT STDMETHODCALLTYPE
  add_ScriptDialogOpening(ICoreWebView2ScriptDialogOpeningEventHandler* handler,
                          EventRegistrationToken* token) override;
  HRESULT STDMETHODCALLTYPE remove_ScriptDialogOpening(EventRegistrationToken token) override;
  // A handler may take a deferral and decide after it returns, so whoever raises the event must
  // look at deferred() on the FakePermissionRequestedEventArgs before reading state(); without
  // that check the default state could pass for the program's answer.
  HRESULT STDMETHODCALLTYPE
  add_PermissionRequested(ICoreWebView2PermissionRequestedEventHandler* handler,
                          EventRegistrationToken* token) override;
  HRESULT STDMETHODCALLTYPE remove_PermissionRequested(EventRegistrationToken token) override;
  HRESULT STDMETHODCALLTYPE add_ProcessFailed(ICoreWebView2ProcessFailedEventHandler* handler,
                                              EventRegistrationToken* token) override;
  HRESULT STDMETHODCALLTYPE remove_ProcessFailed(EventRegistrationToken token) override;
  HRESULT STDMETHODCALLTYPE AddScriptToExecuteOnDocumentCreated(
      LPCWSTR javaScript,
      ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler* handler) override;
  HRESULT STDMETHODCALLTYPE RemoveScriptToExecuteOnDocumentCreated(LPCWSTR id) override;
  // Runs once against the current document, unlike a script added above, which runs for each new
  // document. ranScriptContaining() is about these scripts, firstScript() about the added ones.
  HRESULT STDMETHODCALLTYPE
  ExecuteScript(LPCWSTR javaScript, ICoreWebView2ExecuteScriptCompletedHandler* handler) override;
  HRESULT STDMETHODCALLTYPE
  CapturePreview(COREWEBVIEW2_CAPTURE_PREVIEW_IMAGE_FORMAT imageFormat, IStream* imageStream,
                 ICoreWebView2CapturePreviewCompletedHandler* handler) override;
  HRESULT STDMETHODCALLTYPE Reload() override;
  HRESULT STDMETHODCALLTYPE PostWebMessageAsJson(LPCWSTR webMessageAsJson) override;
  HRESULT STDMETHODCALLTYPE PostWebMessageAsString(LPCWSTR webMessageAsString) override;
  HRESULT STDMETHODCALLTYPE add_WebMessageReceived(
      ICoreWebView2WebMessageReceivedEventHandler* handler, EventRegistrationToken* token) override;
  HRESULT STDMETHODCALLTYPE remove_WebMessageReceived(EventRegistrationToken token) override;
  HRESULT STDMETHODCALLTYPE CallDevToolsProtocolMethod(
      LPCWSTR methodName, LPCWSTR parametersAsJson,
      ICoreWebView2CallDevToolsProtocolMethodCompletedHandler* handler) override;
  HRESULT STDMETHODCALLTYPE get_BrowserProcessId(UINT32* value) override;
  HRESULT STDMETHODCALLTYPE get_CanGoBack(BOOL* canGoBack) override;
  HRESULT STDMETHODCALLTYPE get_CanGoForward(BOOL* canGoForward) override;
  HRESULT STDMETHODCALLTYPE GoBack() override;
  HRESULT STDMETHODCALLTYPE GoForward() override;
  HRESULT STDMETHODCALLTYPE GetDevToolsProtocolEventReceiver(
      LPCWSTR eventName, ICoreWebView2DevToolsProtocolEventReceiver** receiver) override;
  HRESULT STDMETHODCALLTYPE Stop() override;
  HRESULT STDMETHODCALLTYPE add_NewWindowRequested(
      ICoreWebView2NewWindowRequestedEventHandler* handler, EventRegistrationToken* token) override;
  HRESULT STDMETHODCALLTYPE remove_NewWindowRequested(EventRegistrationToken token) override;
  HRESULT STDMETHODCALLTYPE
  add_DocumentTitleChanged(ICoreWebView2DocumentTitleChangedEventHandler* handler,
                           EventRegistrationToken* token) override;
  HRESULT STDMETHODCALLTYPE remove_DocumentTitleChanged(EventRegistrationToken token) override;
  HRESULT STDMETHODCALLTYPE get_DocumentTitle(LPWSTR* title) override;
  HRESULT STDMETHODCALLTYPE AddHostObjectToScript(LPCWSTR name, VARIANT* object) override;
  HRESULT STDMETHODCALLTYPE RemoveHostObjectFromScript(LPCWSTR name) override;
  HRESULT STDMETHODCALLTYPE OpenDevToolsWindow() override;
  HRESULT STDMETHODCALLTYPE add_ContainsFullScreenElementChanged(
      ICoreWebView2ContainsFullScreenElementChangedEventHandler* handler,
      EventRegistrationToken* token) override;
  HRESULT STDMETHODCALLTYPE
  remove_ContainsFullScreenElementChanged(EventRegistrationToken token) override;
  // BOOL is an int in the Windows API, while the plan sets a C++ bool through
  // holdFullScreenElement(). That setter raises no ContainsFullScreenElementChanged, so a program
  // that reads this value in its handler learns of the change only when the event is raised too.
  HRESULT STDMETHODCALLTYPE get_ContainsFullScreenElement(BOOL* containsFullScreenElement) override;
  HRESULT STDMETHODCALLTYPE
  add_WebResourceRequested(ICoreWebView2WebResourceRequestedEventHandler* handler,
                           EventRegistrationToken* token) override;
  HRESULT STDMETHODCALLTYPE remove_WebResourceRequested(EventRegistrationToken token) override;
  // A WebResourceRequested handler alone hears nothing: the runtime raises the event only for
  // requests that match a filter, which is why filtered() lets a step ask first.
  HRESULT STDMETHODCALLTYPE AddWebResourceRequestedFilter(
      LPCWSTR uri, COREWEBVIEW2_WEB_RESOURCE_CONTEXT resourceContext) override;
  HRESULT STDMETHODCALLTYPE RemoveWebResourceRequestedFilter(
      LPCWSTR uri, COREWEBVIEW2_WEB_RESOURCE_CONTEXT resourceContext) override;
  HRESULT STDMETHODCALLTYPE
  add_WindowCloseRequested(ICoreWebView2WindowCloseRequestedEventHandler* handler,
                           EventRegistrationToken* token) override;
  HRESULT STDMETHODCALLTYPE remove_WindowCloseRequested(EventRegistrationToken token) override;

  // The later versions: only FrameCreated does anything.
  HRESULT STDMETHODCALLTYPE
  add_WebResourceResponseReceived(ICoreWebView2WebResourceResponseReceivedEventHandler* handler,
                                  EventRegistrationToken* token) override;
  HRESULT STDMETHODCALLTYPE
  remove_WebResourceResponseReceived(EventRegistrationToken token) override;
  HRESULT STDMETHODCALLTYPE
  NavigateWithWebResourceRequest(ICoreWebView2WebResourceRequest* request) override;
  HRESULT STDMETHODCALLTYPE add_DOMContentLoaded(ICoreWebView2DOMContentLoadedEventHandler* handler,
                                                 EventRegistrationToken* token) override;
  HRESULT STDMETHODCALLTYPE remove_DOMContentLoaded(EventRegistrationToken token) override;
  HRESULT STDMETHODCALLTYPE get_CookieManager(ICoreWebView2CookieManager** cookieManager) override;
  HRESULT STDMETHODCALLTYPE get_Environment(ICoreWebView2Environment** environment) override;
  HRESULT STDMETHODCALLTYPE TrySuspend(ICoreWebView2TrySuspendCompletedHandler* handler) override;
  HRESULT STDMETHODCALLTYPE Resume() override;
  HRESULT STDMETHODCALLTYPE get_IsSuspended(BOOL* isSuspended) override;
  HRESULT STDMETHODCALLTYPE
  SetVirtualHostNameToFolderMapping(LPCWSTR hostName, LPCWSTR folderPath,
                                    COREWEBVIEW2_HOST_RESOURCE_ACCESS_KIND accessKind) override;
  HRESULT STDMETHODCALLTYPE ClearVirtualHostNameToFolderMapping(LPCWSTR hostName) override;
  // A frame made with createFrame() is announced to the program through this event, so the handler
  // has to be in place before the event is raised.
  HRESULT STDMETHODCALLTYPE add_FrameCreated(ICoreWebView2FrameCreatedEventHandler* handler,
                                             EventRegistrationToken* token) override;
  HRESULT STDMETHODCALLTYPE remove_FrameCreated(EventRegistrationToken token) override;
  HRESULT STDMETHODCALLTYPE add_DownloadStarting(ICoreWebView2DownloadStartingEventHandler* handler,
                                                 EventRegistrationToken* token) override;
  HRESULT STDMETHODCALLTYPE remove_DownloadStarting(EventRegistrationToken token) override;
  // ICoreWebView2_11: only the context menu.
  HRESULT STDMETHODCALLTYPE CallDevToolsProtocolMethodForSession(
      LPCWSTR sessionId, LPCWSTR methodName, LPCWSTR parametersAsJson,
      ICoreWebView2CallDevToolsProtocolMethodCompletedHandler* handler) override;
  HRESULT STDMETHODCALLTYPE
  add_ContextMenuRequested(ICoreWebView2ContextMenuRequestedEventHandler* handler,
                           EventRegistrationToken* token) override;
  HRESULT STDMETHODCALLTYPE remove_ContextMenuRequested(EventRegistrationToken token) override;

  // Versions 5 to 9 are not acted out; version 10 raises BasicAuthenticationRequested.
  HRESULT STDMETHODCALLTYPE unusedSlot77() override;
  // The numbers are zero-based vtable slots: the 3 methods of IUnknown, then 58, 7, 5 and 4 of
  // versions 1 to 4, take slots 0 to 76, so version 5 starts at 77. These 20 stubs fill 77 to 96,
  // and version 10 follows at 97. The override on each ties its name to the interface, so renaming
  // one here alone fails to compile.
  HRESULT STDMETHODCALLTYPE unusedSlot78() override;
  HRESULT STDMETHODCALLTYPE unusedSlot79() override;
  HRESULT STDMETHODCALLTYPE unusedSlot80() override;
  HRESULT STDMETHODCALLTYPE unusedSlot81() override;
  HRESULT STDMETHODCALLTYPE unusedSlot82() override;
  HRESULT STDMETHODCALLTYPE unusedSlot83() override;
  HRESULT STDMETHODCALLTYPE unusedSlot84() override;
  HRESULT STDMETHODCALLTYPE unusedSlot85() override;
  HRESULT STDMETHODCALLTYPE unusedSlot86() override;
  HRESULT STDMETHODCALLTYPE unusedSlot87() override;
  HRESULT STDMETHODCALLTYPE unusedSlot88() override;
  HRESULT STDMETHODCALLTYPE unusedSlot89() override;
  HRESULT STDMETHODCALLTYPE unusedSlot90() override;
  HRESULT STDMETHODCALLTYPE unusedSlot91() override;
  HRESULT STDMETHODCALLTYPE unusedSlot92() override;
  HRESULT STDMETHODCALLTYPE unusedSlot93() override;
  HRESULT STDMETHODCALLTYPE unusedSlot94() override;
  HRESULT STDMETHODCALLTYPE unusedSlot95() override;
  HRESULT STDMETHODCALLTYPE unusedSlot96() override;
  HRESULT STDMETHODCALLTYPE
  add_BasicAuthenticationRequested(ICoreWebView2BasicAuthenticationRequestedEventHandler* handler,
                                   EventRegistrationToken* token) override;
  HRESULT STDMETHODCALLTYPE
  remove_BasicAuthenticationRequested(EventRegistrationToken token) override;

 private:
  static HRESULT unusedSlot(int slot);

  // The uri is a pattern that may hold `*`, and the context narrows it further: the same pattern
  // added for two contexts makes two different filters.
  struct Filter {
    std::wstring uri;
    COREWEBVIEW2_WEB_RESOURCE_CONTEXT context;
  };

  HWND parentWindow_;
  // A counted reference, so the settings live at least as long as the view, even after the program
  // releases its own pointer.
  ComPtr<FakeSettings> settings_;
  Subscriptions subscriptions_;
  std::vector<Filter> filters_;
  std::vector<std::wstring> scripts_;
  std::vector<std::wstring> executed_;
  // A new view reports about:blank, as the runtime does, so Source has text even before the first
  // navigation.
  std::wstring source_ = L"about:blank";
  bool fullScreenElement_ = false;
  std::size_t navigations_ = 0;
  UINT64 navigationId_ = 0;
  std::size_t postedMessages_ = 0;
  // Holds one counted reference per name, so a frame lives while it is listed here. Map nodes do
  // not move, so adding a frame leaves the other entries in place.
  std::map<std::wstring, ComPtr<FakeFrame>> frames_;
};

}  // namespace corvane::standin
