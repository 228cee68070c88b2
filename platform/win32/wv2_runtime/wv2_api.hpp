/*
 * Lays out in C++ the binary contract with the WebView2 runtime: argument types, interface ids and
 * vtables, with no code that runs. Creation flows from an entry point to the environment handler,
 * then to the controller handler, and from the controller to the web view, on which events are
 * subscribed. An add_ method hands back a token that its remove_ twin takes. Later versions derive
 * from earlier ones, so their methods continue the same vtable: ICoreWebView2 fills slots 3 to 60
 * after the three of IUnknown, and ICoreWebView2_2 starts at 61. Inserting, dropping or reordering
 * a method therefore shifts each call after it.
 */
#pragma once
// The WebView2 COM interfaces this program calls or implements, declared by hand: no SDK header is
// used. Each interface lists its methods as pure virtuals in vtable order (no virtual destructor,
// nothing else virtual), so g++ lays the vtable out slot for slot as the runtime expects.
// Interfaces that only appear as parameter types stay incomplete; declare one here before use.

// <windows.h> must come first: the other system headers build on its types.
#include <windows.h>

#include <eventtoken.h>
#include <oaidl.h>
#include <objidl.h>

// ---- Types the signatures use -------------------------------------------------------------------

enum COREWEBVIEW2_WEB_RESOURCE_CONTEXT : INT32 {
  // The same values serve in two places: as the filter given to AddWebResourceRequestedFilter,
  // where ALL matches whatever the context, and as the answer of get_ResourceContext, which tells
  // the handler what kind of load it is looking at.
  COREWEBVIEW2_WEB_RESOURCE_CONTEXT_ALL = 0,
  COREWEBVIEW2_WEB_RESOURCE_CONTEXT_DOCUMENT = 1,
  COREWEBVIEW2_WEB_RESOURCE_CONTEXT_STYLESHEET = 2,
  COREWEBVIEW2_WEB_RESOURCE_CONTEXT_IMAGE = 3,
  COREWEBVIEW2_WEB_RESOURCE_CONTEXT_MEDIA = 4,
  COREWEBVIEW2_WEB_RESOURCE_CONTEXT_FONT = 5,
  COREWEBVIEW2_WEB_RESOURCE_CONTEXT_SCRIPT = 6,
  COREWEBVIEW2_WEB_RESOURCE_CONTEXT_XML_HTTP_REQUEST = 7,
  COREWEBVIEW2_WEB_RESOURCE_CONTEXT_FETCH = 8,
  COREWEBVIEW2_WEB_RESOURCE_CONTEXT_TEXT_TRACK = 9,
  COREWEBVIEW2_WEB_RESOURCE_CONTEXT_EVENT_SOURCE = 10,
  COREWEBVIEW2_WEB_RESOURCE_CONTEXT_WEBSOCKET = 11,
  COREWEBVIEW2_WEB_RESOURCE_CONTEXT_MANIFEST = 12,
  COREWEBVIEW2_WEB_RESOURCE_CONTEXT_SIGNED_EXCHANGE = 13,
  COREWEBVIEW2_WEB_RESOURCE_CONTEXT_PING = 14,
  COREWEBVIEW2_WEB_RESOURCE_CONTEXT_CSP_VIOLATION_REPORT = 15,
  COREWEBVIEW2_WEB_RESOURCE_CONTEXT_OTHER = 16,
};

// Read as a number: windows_rules/web_error.hpp says what each one means.
enum COREWEBVIEW2_WEB_ERROR_STATUS : INT32 {
  COREWEBVIEW2_WEB_ERROR_STATUS_UNKNOWN = 0,
};

// The reason tells the page where focus should land: NEXT enters as a forward Tab would, at the
// first focusable element, PREVIOUS as Shift+Tab would, at the last one. PROGRAMMATIC is for focus
// set by code instead of by tabbing.
enum COREWEBVIEW2_MOVE_FOCUS_REASON : INT32 {
  COREWEBVIEW2_MOVE_FOCUS_REASON_PROGRAMMATIC = 0,
  COREWEBVIEW2_MOVE_FOCUS_REASON_NEXT = 1,
  COREWEBVIEW2_MOVE_FOCUS_REASON_PREVIOUS = 2,
};

// The kinds call for different recovery. After BROWSER_PROCESS_EXITED the web view is closed and
// has to be created anew, while after RENDER_PROCESS_EXITED the view still exists and can be
// reloaded. RENDER_PROCESS_UNRESPONSIVE reports a hang, not an exit, and may come repeatedly while
// the hang lasts.
enum COREWEBVIEW2_PROCESS_FAILED_KIND : INT32 {
  COREWEBVIEW2_PROCESS_FAILED_KIND_BROWSER_PROCESS_EXITED = 0,
  COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_EXITED = 1,
  COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_UNRESPONSIVE = 2,
  COREWEBVIEW2_PROCESS_FAILED_KIND_FRAME_RENDER_PROCESS_EXITED = 3,
  COREWEBVIEW2_PROCESS_FAILED_KIND_UTILITY_PROCESS_EXITED = 4,
  COREWEBVIEW2_PROCESS_FAILED_KIND_SANDBOX_HELPER_PROCESS_EXITED = 5,
  COREWEBVIEW2_PROCESS_FAILED_KIND_GPU_PROCESS_EXITED = 6,
  COREWEBVIEW2_PROCESS_FAILED_KIND_PPAPI_PLUGIN_PROCESS_EXITED = 7,
  COREWEBVIEW2_PROCESS_FAILED_KIND_PPAPI_BROKER_PROCESS_EXITED = 8,
  COREWEBVIEW2_PROCESS_FAILED_KIND_UNKNOWN_PROCESS_EXITED = 9,
};

// Decides the unit of the controller's Bounds. With raw pixels, a width of 1200 is 1200 physical
// pixels. With the rasterization scale, Bounds are logical: a width of 800 at scale 1.5 covers 800
// * 1.5 = 1200 physical pixels.
enum COREWEBVIEW2_BOUNDS_MODE : INT32 {
  COREWEBVIEW2_BOUNDS_MODE_USE_RAW_PIXELS = 0,
  COREWEBVIEW2_BOUNDS_MODE_USE_RASTERIZATION_SCALE = 1,
};

enum COREWEBVIEW2_CAPTURE_PREVIEW_IMAGE_FORMAT : INT32 {
  COREWEBVIEW2_CAPTURE_PREVIEW_IMAGE_FORMAT_PNG = 0,
  COREWEBVIEW2_CAPTURE_PREVIEW_IMAGE_FORMAT_JPEG = 1,
};

// Gives the direction in which the release channels are tried: MOST_STABLE goes from Stable
// through Beta and Dev to Canary, LEAST_STABLE goes the other way. Which channels take part is the
// separate mask below.
enum COREWEBVIEW2_CHANNEL_SEARCH_KIND : INT32 {
  COREWEBVIEW2_CHANNEL_SEARCH_KIND_MOST_STABLE = 0,
  COREWEBVIEW2_CHANNEL_SEARCH_KIND_LEAST_STABLE = 1,
};

// Bit flags.
enum COREWEBVIEW2_RELEASE_CHANNELS : INT32 {
  // Channels combine with a bitwise or: BETA | DEV is 0x2 | 0x4 = 0x6, and a most-stable-first
  // search over that mask tries Beta, then Dev. A new flag has to be a fresh power of two, or it
  // would read as a combination of existing ones.
  COREWEBVIEW2_RELEASE_CHANNELS_NONE = 0x0,
  COREWEBVIEW2_RELEASE_CHANNELS_STABLE = 0x1,
  COREWEBVIEW2_RELEASE_CHANNELS_BETA = 0x2,
  COREWEBVIEW2_RELEASE_CHANNELS_DEV = 0x4,
  COREWEBVIEW2_RELEASE_CHANNELS_CANARY = 0x8,
};

// Alpha first.
struct COREWEBVIEW2_COLOR {
  // Field order is the layout the runtime reads, so opaque white is {255, 255, 255, 255} and
  // opaque red is {255, 255, 0, 0}. Windows' own COLORREF orders its bytes differently and cannot
  // be copied over this struct as it stands.
  BYTE A;
  BYTE R;
  BYTE G;
  BYTE B;
};

// Passed by value, so a size mismatch would shift every later argument.
static_assert(sizeof(COREWEBVIEW2_COLOR) == 4);
// The token is handed to the remove_ methods by value and written through a pointer by the add_
// methods, so both directions depend on its being exactly eight bytes.
static_assert(sizeof(EventRegistrationToken) == 8);
// The fixed INT32 underlying type is what gives these enums their size. Getters write through
// pointers to them, so a narrower enum would let the runtime write past the caller's variable, and
// a wider one would leave part of it unset.
static_assert(sizeof(COREWEBVIEW2_WEB_RESOURCE_CONTEXT) == 4 &&
              sizeof(COREWEBVIEW2_MOVE_FOCUS_REASON) == 4 &&
              sizeof(COREWEBVIEW2_PROCESS_FAILED_KIND) == 4 &&
              sizeof(COREWEBVIEW2_BOUNDS_MODE) == 4 &&
              sizeof(COREWEBVIEW2_CAPTURE_PREVIEW_IMAGE_FORMAT) == 4 &&
              sizeof(COREWEBVIEW2_CHANNEL_SEARCH_KIND) == 4 &&
              sizeof(COREWEBVIEW2_RELEASE_CHANNELS) == 4);

// ---- Interfaces used only as parameter types ----------------------------------------------------

struct ICoreWebView2AcceleratorKeyPressedEventHandler;
// A pointer to an incomplete type is enough for a signature to compile, and the pointer still
// takes its one vtable argument. What does not work is deriving from the type, calling through it
// or converting an implementing class to it; for that the full interface has to be declared with
// its methods in order.
struct ICoreWebView2CallDevToolsProtocolMethodCompletedHandler;
struct ICoreWebView2CapturePreviewCompletedHandler;
// Completed further down, as are the handlers for accelerator keys, navigation start and
// navigation completion. The early declaration lets the interfaces above those definitions name
// them.
struct ICoreWebView2ContentLoadingEventArgs;
struct ICoreWebView2DevToolsProtocolEventReceiver;
struct ICoreWebView2DocumentTitleChangedEventHandler;
struct ICoreWebView2FocusChangedEventHandler;
struct ICoreWebView2HistoryChangedEventHandler;
struct ICoreWebView2HttpRequestHeaders;
struct ICoreWebView2HttpResponseHeaders;
struct ICoreWebView2MoveFocusRequestedEventHandler;
struct ICoreWebView2NavigationCompletedEventHandler;
struct ICoreWebView2NavigationStartingEventHandler;
struct ICoreWebView2NewBrowserVersionAvailableEventHandler;
struct ICoreWebView2PermissionRequestedEventHandler;
struct ICoreWebView2RasterizationScaleChangedEventHandler;
struct ICoreWebView2ScriptDialogOpeningEventHandler;
struct ICoreWebView2SourceChangedEventHandler;
struct ICoreWebView2WindowCloseRequestedEventHandler;
struct ICoreWebView2WindowFeatures;
struct ICoreWebView2ZoomFactorChangedEventHandler;

// Declared below, named earlier.
struct ICoreWebView2;
struct ICoreWebView2Controller;
struct ICoreWebView2Deferral;
struct ICoreWebView2Environment;
struct ICoreWebView2ProcessFailedEventArgs;
struct ICoreWebView2Settings;
struct ICoreWebView2WebMessageReceivedEventArgs;
struct ICoreWebView2WebResourceRequest;
struct ICoreWebView2WebResourceRequestedEventArgs;
struct ICoreWebView2WebResourceResponse;
struct ICoreWebView2NewWindowRequestedEventArgs;

// ---- IIDs ---------------------------------------------------------------------------------------

inline constexpr IID IID_ICoreWebView2Environment = {
    0xb96d755e, 0x0319, 0x4e92, {0xa2, 0x96, 0x23, 0x43, 0x6f, 0x46, 0xa1, 0xfc}};
// The id is what connects a QueryInterface call to a vtable: the answer for an id must be a
// pointer whose slots follow the struct of the same name. Because the constants are inline,
// including this header in several source files still yields one object per id and needs no
// library that defines them.
inline constexpr IID IID_ICoreWebView2EnvironmentOptions = {
    0x2fde08a8, 0x1e9a, 0x4766, {0x8c, 0x05, 0x95, 0xa9, 0xce, 0xb9, 0xd1, 0xc5}};
inline constexpr IID IID_ICoreWebView2EnvironmentOptions7 = {
    0xc48d539f, 0xe39f, 0x441c, {0xae, 0x68, 0x1f, 0x66, 0xe5, 0x70, 0xbd, 0xc5}};
// For interfaces the program implements, such as this handler, the id is used the other way round:
// the program's own QueryInterface compares the requested id with it, and with IUnknown's, before
// it returns itself.
inline constexpr IID IID_ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler = {
    0x4e8a3389, 0xc9d8, 0x4bd2, {0xb6, 0xb5, 0x12, 0x4f, 0xee, 0x6c, 0xc1, 0x4d}};
inline constexpr IID IID_ICoreWebView2CreateCoreWebView2ControllerCompletedHandler = {
    0x6c4819f3, 0xc9b7, 0x4260, {0x81, 0x27, 0xc9, 0xf5, 0xbd, 0xe7, 0xf6, 0x8c}};
inline constexpr IID IID_ICoreWebView2Controller = {
    0x4d00c0d1, 0x9434, 0x4eb6, {0x80, 0x78, 0x86, 0x97, 0xa5, 0x60, 0x33, 0x4f}};
// Each controller version has an id of its own. Having a pointer to one version proves nothing
// about the next, so the later methods may be called only on a pointer that QueryInterface
// returned for the later id.
inline constexpr IID IID_ICoreWebView2Controller2 = {
    0xc979903e, 0xd4ca, 0x4228, {0x92, 0xeb, 0x47, 0xee, 0x3f, 0xa9, 0x6e, 0xab}};
inline constexpr IID IID_ICoreWebView2Controller3 = {
    0xf9614724, 0x5d2b, 0x41dc, {0xae, 0xf7, 0x73, 0xd6, 0x2b, 0x51, 0x54, 0x3b}};
inline constexpr IID IID_ICoreWebView2Controller4 = {
    0x97d418d5, 0xa426, 0x4e49, {0xa1, 0x51, 0xe1, 0xa1, 0x0f, 0x32, 0x7d, 0x9e}};
// Identifies the first version of the web view. The ids of its later versions stand beside the
// features they were declared for, further down.
inline constexpr IID IID_ICoreWebView2 = {
    0x76eceacb, 0x0462, 0x4d94, {0xac, 0x83, 0x42, 0x3a, 0x67, 0x93, 0x77, 0x5e}};
inline constexpr IID IID_ICoreWebView2Settings = {
    0xe562e4f0, 0xd7fa, 0x43ac, {0x8d, 0x71, 0xc0, 0x51, 0x50, 0x49, 0x9f, 0x00}};
inline constexpr IID IID_ICoreWebView2WebResourceRequestedEventHandler = {
    0xab00b74c, 0x15f1, 0x4646, {0x80, 0xe8, 0xe7, 0x63, 0x41, 0xd2, 0x5d, 0x71}};
inline constexpr IID IID_ICoreWebView2WebResourceRequestedEventArgs = {
    0x453e667f, 0x12c7, 0x49d4, {0xbe, 0x6d, 0xdd, 0xbe, 0x79, 0x56, 0xf5, 0x7a}};
inline constexpr IID IID_ICoreWebView2WebResourceRequest = {
    0x97055cd4, 0x512c, 0x4264, {0x8b, 0x5f, 0xe3, 0xf4, 0x46, 0xce, 0xa6, 0xa5}};
inline constexpr IID IID_ICoreWebView2WebResourceResponse = {
    0xaafcc94f, 0xfa27, 0x48fd, {0x97, 0xdf, 0x83, 0x0e, 0xf7, 0x5a, 0xae, 0xc9}};
inline constexpr IID IID_ICoreWebView2WebMessageReceivedEventHandler = {
    0x57213f19, 0x00e6, 0x49fa, {0x8e, 0x07, 0x89, 0x8e, 0xa0, 0x1e, 0xcb, 0xd2}};
inline constexpr IID IID_ICoreWebView2WebMessageReceivedEventArgs = {
    0x0f99a40c, 0xe962, 0x4207, {0x9e, 0x92, 0xe3, 0xd5, 0x42, 0xef, 0xf8, 0x49}};
inline constexpr IID IID_ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler = {
    0xb99369f3, 0x9b11, 0x47b5, {0xbc, 0x6f, 0x8e, 0x78, 0x95, 0xfc, 0xea, 0x17}};
inline constexpr IID IID_ICoreWebView2ExecuteScriptCompletedHandler = {
    0x49511172, 0xcc67, 0x4bca, {0x99, 0x23, 0x13, 0x71, 0x12, 0xf4, 0xc4, 0xcc}};
inline constexpr IID IID_ICoreWebView2ProcessFailedEventHandler = {
    0x79e0aea4, 0x990b, 0x42d9, {0xaa, 0x1d, 0x0f, 0xcc, 0x2e, 0x5b, 0xc7, 0xf1}};
inline constexpr IID IID_ICoreWebView2ProcessFailedEventArgs = {
    0x8155a9a4, 0x1474, 0x4a86, {0x8c, 0xae, 0x15, 0x1b, 0x0f, 0xa6, 0xb8, 0xca}};
inline constexpr IID IID_ICoreWebView2ContentLoadingEventHandler = {
    0x364471e7, 0xf2be, 0x4910, {0xbd, 0xba, 0xd7, 0x20, 0x77, 0xd5, 0x1c, 0x4b}};
inline constexpr IID IID_ICoreWebView2NewWindowRequestedEventHandler = {
    0xd4c185fe, 0xc81c, 0x4989, {0x97, 0xaf, 0x2d, 0x3f, 0xa7, 0xab, 0x56, 0x51}};
inline constexpr IID IID_ICoreWebView2NewWindowRequestedEventArgs = {
    0x34acb11c, 0xfc37, 0x4418, {0x91, 0x32, 0xf9, 0xc2, 0x1d, 0x1e, 0xaf, 0xb9}};
inline constexpr IID IID_ICoreWebView2ContainsFullScreenElementChangedEventHandler = {
    0xe45d98b1, 0xafef, 0x45be, {0x8b, 0xaf, 0x6c, 0x77, 0x28, 0x86, 0x7f, 0x73}};
inline constexpr IID IID_ICoreWebView2Deferral = {
    0xc10e7f7b, 0xb585, 0x46f0, {0xa6, 0x23, 0x8b, 0xef, 0xbf, 0x3e, 0x4e, 0xe0}};

// ---- Environment --------------------------------------------------------------------------------

struct ICoreWebView2CreateCoreWebView2ControllerCompletedHandler : IUnknown {
  // Finishes CreateCoreWebView2Controller. `errorCode` has to be looked at before `result`, which
  // carries a controller only on success. As with COM input parameters in general, the pointer is
  // the caller's: keeping it after Invoke returns takes an AddRef.
  virtual HRESULT STDMETHODCALLTYPE Invoke(HRESULT errorCode, ICoreWebView2Controller* result) = 0;
};

// The factory for the rest: controllers come from it asynchronously, and responses for intercepted
// requests come from it directly. It fills slots 3 to 7.
struct ICoreWebView2Environment : IUnknown {
  // A successful return means only that creation has begun; the controller, or a later failure,
  // arrives through the handler. The window must therefore still exist when the handler runs, and
  // the handler object has to be reference counted, since it outlives this call.
  virtual HRESULT STDMETHODCALLTYPE CreateCoreWebView2Controller(
      HWND parentWindow, ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* handler) = 0;
  // Builds the object that put_Response expects. `headers` is one string holding raw header lines
  // separated by line breaks, and `content` is a stream that the runtime reads for the body, so
  // its read position should be at the start of the data.
  virtual HRESULT STDMETHODCALLTYPE
  CreateWebResourceResponse(IStream* content, int statusCode, LPCWSTR reasonPhrase, LPCWSTR headers,
                            ICoreWebView2WebResourceResponse** response) = 0;
  // As with the other LPWSTR out parameters that the runtime fills in this header, the string is
  // allocated for the caller, who releases it with CoTaskMemFree.
  virtual HRESULT STDMETHODCALLTYPE get_BrowserVersionString(LPWSTR* versionInfo) = 0;
  virtual HRESULT STDMETHODCALLTYPE
  add_NewBrowserVersionAvailable(ICoreWebView2NewBrowserVersionAvailableEventHandler* eventHandler,
                                 EventRegistrationToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE
  remove_NewBrowserVersionAvailable(EventRegistrationToken token) = 0;
};

// Implemented by the program; the runtime may ask for later option interfaces and must get
// E_NOINTERFACE for those not implemented.
struct ICoreWebView2EnvironmentOptions : IUnknown {
  // Here the program is the callee, so the ownership rule turns round: the string it returns must
  // come from CoTaskMemAlloc, because the caller will free it with CoTaskMemFree. Returning a
  // pointer to a member or a literal would make the caller free memory it did not get from that
  // allocator.
  virtual HRESULT STDMETHODCALLTYPE get_AdditionalBrowserArguments(LPWSTR* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_AdditionalBrowserArguments(LPCWSTR value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Language(LPWSTR* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_Language(LPCWSTR value) = 0;
  // Names the lowest browser version the program is prepared to work with. A runtime older than
  // that makes environment creation fail instead of producing an environment with interfaces
  // missing.
  virtual HRESULT STDMETHODCALLTYPE get_TargetCompatibleBrowserVersion(LPWSTR* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_TargetCompatibleBrowserVersion(LPCWSTR value) = 0;
  // BOOL is a four-byte integer, not a C++ bool. An implementation has to write the full BOOL
  // through the pointer; storing through a bool pointer would leave three bytes undefined.
  virtual HRESULT STDMETHODCALLTYPE get_AllowSingleSignOnUsingOSPrimaryAccount(BOOL* allow) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_AllowSingleSignOnUsingOSPrimaryAccount(BOOL allow) = 0;
};

// Derives from IUnknown, not from ICoreWebView2EnvironmentOptions: an implementer of both needs
// two vtables. The runtime loader asks the program's options for it.
struct ICoreWebView2EnvironmentOptions7 : IUnknown {
  // Since the base is IUnknown, these methods start again at slot 3, where the first options
  // interface has its browser arguments. Returning the wrong one of the two pointers from
  // QueryInterface would thus call a method with a different signature.
  virtual HRESULT STDMETHODCALLTYPE
  get_ChannelSearchKind(COREWEBVIEW2_CHANNEL_SEARCH_KIND* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE
  put_ChannelSearchKind(COREWEBVIEW2_CHANNEL_SEARCH_KIND value) = 0;
  // The mask narrows the search and the search kind orders it, so the two settings act together: a
  // channel left out of the mask is not tried in either direction.
  virtual HRESULT STDMETHODCALLTYPE get_ReleaseChannels(COREWEBVIEW2_RELEASE_CHANNELS* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_ReleaseChannels(COREWEBVIEW2_RELEASE_CHANNELS value) = 0;
};

struct ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler : IUnknown {
  // First callback in the chain. On success the environment is usable at once, and
  // CreateCoreWebView2Controller can be called from inside Invoke; an AddRef is needed to hold the
  // environment beyond it.
  virtual HRESULT STDMETHODCALLTYPE Invoke(HRESULT errorCode, ICoreWebView2Environment* result) = 0;
};

// ---- Controller ---------------------------------------------------------------------------------

struct ICoreWebView2Controller : IUnknown {
  // Ties the web view to a native window: visibility, placement, focus and lifetime are here,
  // while page content belongs to the ICoreWebView2 that get_CoreWebView2 returns. The methods
  // fill slots 3 to 25, so Controller2 begins at 26.
  virtual HRESULT STDMETHODCALLTYPE get_IsVisible(BOOL* isVisible) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_IsVisible(BOOL isVisible) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Bounds(RECT* bounds) = 0;
  // The rectangle is relative to the parent window's client area and is not adjusted when that
  // window is resized; the host has to set it again, usually from its WM_SIZE handling. RECT
  // stores edges, not a size: left 10 and right 810 make a width of 800.
  virtual HRESULT STDMETHODCALLTYPE put_Bounds(RECT bounds) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_ZoomFactor(double* zoomFactor) = 0;
  // The factor is a multiplier, so 1.0 is 100 percent and 1.25 is 125 percent. It can also be
  // changed by the user, which is what the ZoomFactorChanged event reports.
  virtual HRESULT STDMETHODCALLTYPE put_ZoomFactor(double zoomFactor) = 0;
  virtual HRESULT STDMETHODCALLTYPE add_ZoomFactorChanged(
      ICoreWebView2ZoomFactorChangedEventHandler* eventHandler, EventRegistrationToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_ZoomFactorChanged(EventRegistrationToken token) = 0;
  // Applies both values in one step. Calling the two setters one after the other would let the
  // page lay itself out once with the new bounds and the old zoom.
  virtual HRESULT STDMETHODCALLTYPE SetBoundsAndZoomFactor(RECT bounds, double zoomFactor) = 0;
  // Moves keyboard focus into the web view. The opposite direction is the MoveFocusRequested
  // event: it fires when tabbing runs past the page's last or first element, so that the host can
  // focus its own next control.
  virtual HRESULT STDMETHODCALLTYPE MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON reason) = 0;
  virtual HRESULT STDMETHODCALLTYPE add_MoveFocusRequested(
      ICoreWebView2MoveFocusRequestedEventHandler* eventHandler, EventRegistrationToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_MoveFocusRequested(EventRegistrationToken token) = 0;
  virtual HRESULT STDMETHODCALLTYPE add_GotFocus(
      ICoreWebView2FocusChangedEventHandler* eventHandler, EventRegistrationToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_GotFocus(EventRegistrationToken token) = 0;
  virtual HRESULT STDMETHODCALLTYPE add_LostFocus(
      ICoreWebView2FocusChangedEventHandler* eventHandler, EventRegistrationToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_LostFocus(EventRegistrationToken token) = 0;
  // Raised on the controller, not on the web view, because it concerns input arriving at the
  // window. The handler and its arguments are declared in the section on keys.
  virtual HRESULT STDMETHODCALLTYPE
  add_AcceleratorKeyPressed(ICoreWebView2AcceleratorKeyPressedEventHandler* eventHandler,
                            EventRegistrationToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_AcceleratorKeyPressed(EventRegistrationToken token) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_ParentWindow(HWND* parentWindow) = 0;
  // Moves the view to another window without recreating it. Bounds are measured from the parent,
  // so they usually have to be set again after the change.
  virtual HRESULT STDMETHODCALLTYPE put_ParentWindow(HWND parentWindow) = 0;
  // The runtime cannot see the host's window being moved. Calling this when it moves, for example
  // on WM_MOVE, lets things that are positioned on the screen, such as dropdowns, follow the page.
  virtual HRESULT STDMETHODCALLTYPE NotifyParentWindowPositionChanged() = 0;
  // Shuts the web view down explicitly. Releasing the last reference is no substitute for a
  // predictable moment of closing, and after Close the controller and its web view are no longer
  // usable.
  virtual HRESULT STDMETHODCALLTYPE Close() = 0;
  // Returns a new reference, which the caller must release. This is the step from the window side
  // to the page side, so it comes before settings, event subscriptions and the first navigation.
  virtual HRESULT STDMETHODCALLTYPE get_CoreWebView2(ICoreWebView2** coreWebView2) = 0;
};

struct ICoreWebView2Controller2 : ICoreWebView2Controller {
  // Slots 26 and 27. The colour shows where the page paints no background of its own and before
  // the first content arrives. Alpha may be 0 for transparent or 255 for opaque; values in between
  // are not supported.
  virtual HRESULT STDMETHODCALLTYPE get_DefaultBackgroundColor(COREWEBVIEW2_COLOR* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_DefaultBackgroundColor(COREWEBVIEW2_COLOR value) = 0;
};

struct ICoreWebView2Controller3 : ICoreWebView2Controller2 {
  // Slots 28 to 35. The scale combines monitor DPI and the user's text scaling: 1.0 matches 96
  // DPI, so a monitor at 144 DPI gives 144 / 96 = 1.5.
  virtual HRESULT STDMETHODCALLTYPE get_RasterizationScale(double* scale) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_RasterizationScale(double scale) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_ShouldDetectMonitorScaleChanges(BOOL* value) = 0;
  // While this is TRUE the runtime sets the rasterization scale itself when the window reaches a
  // monitor with another scale, replacing a value set by hand. A host that manages the scale has
  // to turn this off first.
  virtual HRESULT STDMETHODCALLTYPE put_ShouldDetectMonitorScaleChanges(BOOL value) = 0;
  virtual HRESULT STDMETHODCALLTYPE
  add_RasterizationScaleChanged(ICoreWebView2RasterizationScaleChangedEventHandler* eventHandler,
                                EventRegistrationToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE
  remove_RasterizationScaleChanged(EventRegistrationToken token) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_BoundsMode(COREWEBVIEW2_BOUNDS_MODE* boundsMode) = 0;
  // Changing the mode changes how the numbers already in Bounds are read, so mode, scale and
  // bounds belong together when the host updates them.
  virtual HRESULT STDMETHODCALLTYPE put_BoundsMode(COREWEBVIEW2_BOUNDS_MODE boundsMode) = 0;
};

struct ICoreWebView2Controller4 : ICoreWebView2Controller3 {
  // Slots 36 and 37, the end of this chain. The setting governs whether things dragged from
  // outside the web view may be dropped on it.
  virtual HRESULT STDMETHODCALLTYPE get_AllowExternalDrop(BOOL* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_AllowExternalDrop(BOOL value) = 0;
};

// ---- Event handlers, their arguments, script completions ----------------------------------------

struct ICoreWebView2WebResourceRequestedEventHandler : IUnknown {
  // Invoke comes only for requests that match a filter added with AddWebResourceRequestedFilter;
  // subscribing alone delivers nothing. The request waits for the handler, so slow work belongs
  // behind a deferral.
  virtual HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2* sender,
                                           ICoreWebView2WebResourceRequestedEventArgs* args) = 0;
};

struct ICoreWebView2WebResourceRequestedEventArgs : IUnknown {
  // Without a response set, the request goes on to the network as usual, including changes made
  // through the request's setters. A response set with put_Response answers it instead, and
  // nothing is fetched.
  virtual HRESULT STDMETHODCALLTYPE get_Request(ICoreWebView2WebResourceRequest** request) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Response(ICoreWebView2WebResourceResponse** response) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_Response(ICoreWebView2WebResourceResponse* response) = 0;
  // Needed when the answer is not ready by the end of Invoke. The handler takes the deferral,
  // keeps its own references to it and to the arguments, sets the response later and then calls
  // Complete; until then the request stays pending.
  virtual HRESULT STDMETHODCALLTYPE GetDeferral(ICoreWebView2Deferral** deferral) = 0;
  virtual HRESULT STDMETHODCALLTYPE
  get_ResourceContext(COREWEBVIEW2_WEB_RESOURCE_CONTEXT* context) = 0;
};

struct ICoreWebView2WebResourceRequest : IUnknown {
  // Getter and setter pairs work on the pending request itself: what is put here is what is sent
  // if no response replaces it. The fragment of the address is not something the server sees, so
  // matching on it is unreliable.
  virtual HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_Uri(LPCWSTR uri) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Method(LPWSTR* method) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_Method(LPCWSTR method) = 0;
  // The body is a stream with a read position. Code that reads it and then lets the request go on
  // has to rewind it or put a fresh stream in place, or the server would receive what is left
  // after the read.
  virtual HRESULT STDMETHODCALLTYPE get_Content(IStream** content) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_Content(IStream* content) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Headers(ICoreWebView2HttpRequestHeaders** headers) = 0;
};

struct ICoreWebView2WebResourceResponse : IUnknown {
  // Normally obtained ready-made from CreateWebResourceResponse; the setters allow changes before
  // it is handed to put_Response. Headers have no setter, so they are changed through the object
  // get_Headers returns.
  virtual HRESULT STDMETHODCALLTYPE get_Content(IStream** content) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_Content(IStream* content) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Headers(ICoreWebView2HttpResponseHeaders** headers) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_StatusCode(int* statusCode) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_StatusCode(int statusCode) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_ReasonPhrase(LPWSTR* reasonPhrase) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_ReasonPhrase(LPCWSTR reasonPhrase) = 0;
};

struct ICoreWebView2WebMessageReceivedEventHandler : IUnknown {
  // Runs when the page's top-level document calls window.chrome.webview.postMessage. Messages from
  // child frames reach the frame's own event of the same name, which passes the frame as sender.
  virtual HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2* sender,
                                           ICoreWebView2WebMessageReceivedEventArgs* args) = 0;
};

struct ICoreWebView2WebMessageReceivedEventArgs : IUnknown {
  // The address of the document that posted the message, which may no longer be the one the host
  // navigated to. A receiver that serves certain pages only decides by this value, not by anything
  // in the message.
  virtual HRESULT STDMETHODCALLTYPE get_Source(LPWSTR* value) = 0;
  // Works for whatever the page posted, since the value is converted to JSON. A posted string abc
  // arrives with its quotes, as five characters, and an object arrives as its JSON text.
  virtual HRESULT STDMETHODCALLTYPE get_WebMessageAsJson(LPWSTR* value) = 0;
  // Returns a posted string without JSON quoting: abc stays three characters. It fails when the
  // page posted something else, such as a number or an object, so the HRESULT has to be checked
  // before the pointer is used.
  virtual HRESULT STDMETHODCALLTYPE TryGetWebMessageAsString(LPWSTR* value) = 0;
};

// `result` is the id of the added script.
struct ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler : IUnknown {
  // The id is the one RemoveScriptToExecuteOnDocumentCreated takes, so it must be copied if the
  // script is to be removed later. The string belongs to the runtime and is valid during the call.
  virtual HRESULT STDMETHODCALLTYPE Invoke(HRESULT errorCode, LPCWSTR result) = 0;
};

// `result` is the script's value as JSON.
struct ICoreWebView2ExecuteScriptCompletedHandler : IUnknown {
  // The JSON form matters to the reader: an expression worth 2 gives the text 2, a string abc
  // gives "abc" with the quotes, and undefined gives null. A script that throws also yields null,
  // so null alone does not tell success from failure.
  virtual HRESULT STDMETHODCALLTYPE Invoke(HRESULT errorCode, LPCWSTR result) = 0;
};

struct ICoreWebView2ProcessFailedEventHandler : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2* sender,
                                           ICoreWebView2ProcessFailedEventArgs* args) = 0;
};

struct ICoreWebView2ProcessFailedEventArgs : IUnknown {
  // The kind decides whether the sender can still be used, so it is read before anything else is
  // done with the view.
  virtual HRESULT STDMETHODCALLTYPE
  get_ProcessFailedKind(COREWEBVIEW2_PROCESS_FAILED_KIND* value) = 0;
};

struct ICoreWebView2ContentLoadingEventHandler : IUnknown {
  // Comes after navigation has started and before the new document's own scripts run, so state
  // that belongs to the previous document can be dropped here.
  virtual HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2* sender,
                                           ICoreWebView2ContentLoadingEventArgs* args) = 0;
};

// The page's document gained or lost its fullscreen element; the arguments carry nothing.
struct ICoreWebView2ContainsFullScreenElementChangedEventHandler : IUnknown {
  // Since the arguments say nothing about direction, the handler asks the sender with
  // get_ContainsFullScreenElement. The engine fills just the web view; making the window itself
  // cover the screen is left to the host.
  virtual HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2* sender, IUnknown* args) = 0;
};

struct ICoreWebView2NewWindowRequestedEventHandler : IUnknown {
  // Fires for window.open and for links that target a new window. What happens next depends on
  // what the handler leaves in `args` when it returns or completes its deferral.
  virtual HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2* sender,
                                           ICoreWebView2NewWindowRequestedEventArgs* args) = 0;
};

// put before get, twice: the runtime's order, not a slip.
struct ICoreWebView2NewWindowRequestedEventArgs : IUnknown {
  // Three outcomes follow from two fields. With neither set, the runtime opens a window of its
  // own. With a view in put_NewWindow, the content loads into that view. With Handled TRUE and no
  // view, no window opens, which suits a host that sends the address to the system browser.
  virtual HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_NewWindow(ICoreWebView2* newWindow) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_NewWindow(ICoreWebView2** newWindow) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_Handled(BOOL handled) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Handled(BOOL* handled) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_IsUserInitiated(BOOL* isUserInitiated) = 0;
  // Creating a view for put_NewWindow is asynchronous and cannot finish inside Invoke. The
  // deferral keeps the request open until the controller has arrived, the view has been set and
  // Complete has been called.
  virtual HRESULT STDMETHODCALLTYPE GetDeferral(ICoreWebView2Deferral** deferral) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_WindowFeatures(ICoreWebView2WindowFeatures** value) = 0;
};

struct ICoreWebView2Deferral : IUnknown {
  // Ends the wait that GetDeferral began. It has to be reached on failure paths too, because the
  // event stays unresolved until then, and the arguments have to be filled in before the call.
  virtual HRESULT STDMETHODCALLTYPE Complete() = 0;
};

// ---- Settings -----------------------------------------------------------------------------------

struct ICoreWebView2Settings : IUnknown {
  // Nine getter and setter pairs in slots 3 to 20. Settings are best written before the first
  // navigation: a change to script execution, for instance, takes effect with the next top-level
  // navigation and not in the document already shown.
  virtual HRESULT STDMETHODCALLTYPE get_IsScriptEnabled(BOOL* isScriptEnabled) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_IsScriptEnabled(BOOL isScriptEnabled) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_IsWebMessageEnabled(BOOL* isWebMessageEnabled) = 0;
  // Switches the message channel in both directions. When it is FALSE, WebMessageReceived is not
  // raised and the PostWebMessage methods fail.
  virtual HRESULT STDMETHODCALLTYPE put_IsWebMessageEnabled(BOOL isWebMessageEnabled) = 0;
  virtual HRESULT STDMETHODCALLTYPE
  get_AreDefaultScriptDialogsEnabled(BOOL* areDefaultScriptDialogsEnabled) = 0;
  // With default dialogs off, alert, confirm and prompt no longer show the engine's windows, and
  // the ScriptDialogOpening event gives the host the chance to answer them.
  virtual HRESULT STDMETHODCALLTYPE
  put_AreDefaultScriptDialogsEnabled(BOOL areDefaultScriptDialogsEnabled) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_IsStatusBarEnabled(BOOL* isStatusBarEnabled) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_IsStatusBarEnabled(BOOL isStatusBarEnabled) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_AreDevToolsEnabled(BOOL* areDevToolsEnabled) = 0;
  // Governs the user's ways in, such as the keyboard shortcut and the context menu entry. It does
  // not stop the host from calling OpenDevToolsWindow.
  virtual HRESULT STDMETHODCALLTYPE put_AreDevToolsEnabled(BOOL areDevToolsEnabled) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_AreDefaultContextMenusEnabled(BOOL* enabled) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_AreDefaultContextMenusEnabled(BOOL enabled) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_AreHostObjectsAllowed(BOOL* allowed) = 0;
  // Controls whether pages can reach the objects registered with AddHostObjectToScript;
  // registration alone does not make them reachable while this is FALSE.
  virtual HRESULT STDMETHODCALLTYPE put_AreHostObjectsAllowed(BOOL allowed) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_IsZoomControlEnabled(BOOL* enabled) = 0;
  // Concerns zooming by the user, for example with Ctrl and the mouse wheel. The controller's
  // put_ZoomFactor keeps working.
  virtual HRESULT STDMETHODCALLTYPE put_IsZoomControlEnabled(BOOL enabled) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_IsBuiltInErrorPageEnabled(BOOL* enabled) = 0;
  // With the built-in page off, a failed navigation shows a blank page, so the host has to present
  // the failure itself from NavigationCompleted.
  virtual HRESULT STDMETHODCALLTYPE put_IsBuiltInErrorPageEnabled(BOOL enabled) = 0;
};

// ---- The web view -------------------------------------------------------------------------------

struct ICoreWebView2 : IUnknown {
  // Slots 3 to 60, the base of the whole version chain: ten further versions in this header build
  // on this count. The object returned here is the live settings object of this view, not a
  // snapshot.
  virtual HRESULT STDMETHODCALLTYPE get_Settings(ICoreWebView2Settings** settings) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Source(LPWSTR* uri) = 0;
  // Starts a navigation and returns; the outcome comes later with the navigation events. The
  // address needs its scheme, because a bare host name is rejected as invalid instead of being
  // completed as an address bar would do.
  virtual HRESULT STDMETHODCALLTYPE Navigate(LPCWSTR uri) = 0;
  // The document gets about:blank as its address, so relative links have no base and same-origin
  // access to a site is not available. The text is limited to 2 MB; larger content has to be
  // served some other way.
  virtual HRESULT STDMETHODCALLTYPE NavigateToString(LPCWSTR htmlContent) = 0;
  // For one navigation the order is NavigationStarting, ContentLoading, then NavigationCompleted.
  // SourceChanged and HistoryChanged can also come without a new document, as when the page only
  // changes its fragment. Subscribing after Navigate risks missing the start.
  virtual HRESULT STDMETHODCALLTYPE add_NavigationStarting(
      ICoreWebView2NavigationStartingEventHandler* eventHandler, EventRegistrationToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_NavigationStarting(EventRegistrationToken token) = 0;
  virtual HRESULT STDMETHODCALLTYPE add_ContentLoading(
      ICoreWebView2ContentLoadingEventHandler* eventHandler, EventRegistrationToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_ContentLoading(EventRegistrationToken token) = 0;
  virtual HRESULT STDMETHODCALLTYPE add_SourceChanged(
      ICoreWebView2SourceChangedEventHandler* eventHandler, EventRegistrationToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_SourceChanged(EventRegistrationToken token) = 0;
  virtual HRESULT STDMETHODCALLTYPE add_HistoryChanged(
      ICoreWebView2HistoryChangedEventHandler* eventHandler, EventRegistrationToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_HistoryChanged(EventRegistrationToken token) = 0;
  virtual HRESULT STDMETHODCALLTYPE
  add_NavigationCompleted(ICoreWebView2NavigationCompletedEventHandler* eventHandler,
                          EventRegistrationToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_NavigationCompleted(EventRegistrationToken token) = 0;
  // The same handler types as for the top-level events, but raised for navigations of child
  // frames. A handler object registered for both cannot tell them apart by its sender, which is
  // the web view in either case.
  virtual HRESULT STDMETHODCALLTYPE add_FrameNavigationStarting(
      ICoreWebView2NavigationStartingEventHandler* eventHandler, EventRegistrationToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE
  remove_FrameNavigationStarting(EventRegistrationToken token) = 0;
  virtual HRESULT STDMETHODCALLTYPE
  add_FrameNavigationCompleted(ICoreWebView2NavigationCompletedEventHandler* eventHandler,
                               EventRegistrationToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE
  remove_FrameNavigationCompleted(EventRegistrationToken token) = 0;
  virtual HRESULT STDMETHODCALLTYPE
  add_ScriptDialogOpening(ICoreWebView2ScriptDialogOpeningEventHandler* eventHandler,
                          EventRegistrationToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_ScriptDialogOpening(EventRegistrationToken token) = 0;
  virtual HRESULT STDMETHODCALLTYPE
  add_PermissionRequested(ICoreWebView2PermissionRequestedEventHandler* eventHandler,
                          EventRegistrationToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_PermissionRequested(EventRegistrationToken token) = 0;
  virtual HRESULT STDMETHODCALLTYPE add_ProcessFailed(
      ICoreWebView2ProcessFailedEventHandler* eventHandler, EventRegistrationToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_ProcessFailed(EventRegistrationToken token) = 0;
  // The script is injected into documents created from then on, before their own scripts run, and
  // it runs in child frames too. Registration is asynchronous: a navigation that must have the
  // script waits for the completion handler. The document already loaded is not touched.
  virtual HRESULT STDMETHODCALLTYPE AddScriptToExecuteOnDocumentCreated(
      LPCWSTR javaScript,
      ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler* handler) = 0;
  virtual HRESULT STDMETHODCALLTYPE RemoveScriptToExecuteOnDocumentCreated(LPCWSTR id) = 0;
  // Runs once in the current top-level document, unlike the registered scripts above. The result
  // arrives through the handler, so blocking the thread that pumps messages to wait for it would
  // keep it from coming.
  virtual HRESULT STDMETHODCALLTYPE
  ExecuteScript(LPCWSTR javaScript, ICoreWebView2ExecuteScriptCompletedHandler* handler) = 0;
  // The image is written into the caller's stream, and the handler reports when it is complete.
  // The stream's contents are unusable before that, and reading them afterwards starts with a seek
  // back to the beginning.
  virtual HRESULT STDMETHODCALLTYPE
  CapturePreview(COREWEBVIEW2_CAPTURE_PREVIEW_IMAGE_FORMAT imageFormat, IStream* imageStream,
                 ICoreWebView2CapturePreviewCompletedHandler* handler) = 0;
  virtual HRESULT STDMETHODCALLTYPE Reload() = 0;
  // The text has to be valid JSON, and the page receives the parsed value in its message event.
  // For plain text use the string variant, which needs no quoting: abc is rejected here as JSON
  // but is a fine string there.
  virtual HRESULT STDMETHODCALLTYPE PostWebMessageAsJson(LPCWSTR webMessageAsJson) = 0;
  virtual HRESULT STDMETHODCALLTYPE PostWebMessageAsString(LPCWSTR webMessageAsString) = 0;
  virtual HRESULT STDMETHODCALLTYPE add_WebMessageReceived(
      ICoreWebView2WebMessageReceivedEventHandler* handler, EventRegistrationToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_WebMessageReceived(EventRegistrationToken token) = 0;
  // Parameters are a JSON object as text, {} when the method takes none, and the reply comes
  // through the handler. Events of the protocol come separately, through the receiver that
  // GetDevToolsProtocolEventReceiver returns.
  virtual HRESULT STDMETHODCALLTYPE
  CallDevToolsProtocolMethod(LPCWSTR methodName, LPCWSTR parametersAsJson,
                             ICoreWebView2CallDevToolsProtocolMethodCompletedHandler* handler) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_BrowserProcessId(UINT32* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_CanGoBack(BOOL* canGoBack) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_CanGoForward(BOOL* canGoForward) = 0;
  virtual HRESULT STDMETHODCALLTYPE GoBack() = 0;
  virtual HRESULT STDMETHODCALLTYPE GoForward() = 0;
  virtual HRESULT STDMETHODCALLTYPE GetDevToolsProtocolEventReceiver(
      LPCWSTR eventName, ICoreWebView2DevToolsProtocolEventReceiver** receiver) = 0;
  virtual HRESULT STDMETHODCALLTYPE Stop() = 0;
  virtual HRESULT STDMETHODCALLTYPE add_NewWindowRequested(
      ICoreWebView2NewWindowRequestedEventHandler* eventHandler, EventRegistrationToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_NewWindowRequested(EventRegistrationToken token) = 0;
  virtual HRESULT STDMETHODCALLTYPE
  add_DocumentTitleChanged(ICoreWebView2DocumentTitleChangedEventHandler* eventHandler,
                           EventRegistrationToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_DocumentTitleChanged(EventRegistrationToken token) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_DocumentTitle(LPWSTR* title) = 0;
  // The VARIANT normally carries an IDispatch pointer, through which the page's script calls the
  // object under the given name. Pages can use it only while the AreHostObjectsAllowed setting is
  // on.
  virtual HRESULT STDMETHODCALLTYPE AddHostObjectToScript(LPCWSTR name, VARIANT* object) = 0;
  virtual HRESULT STDMETHODCALLTYPE RemoveHostObjectFromScript(LPCWSTR name) = 0;
  virtual HRESULT STDMETHODCALLTYPE OpenDevToolsWindow() = 0;
  virtual HRESULT STDMETHODCALLTYPE add_ContainsFullScreenElementChanged(
      ICoreWebView2ContainsFullScreenElementChangedEventHandler* eventHandler,
      EventRegistrationToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE
  remove_ContainsFullScreenElementChanged(EventRegistrationToken token) = 0;
  virtual HRESULT STDMETHODCALLTYPE
  get_ContainsFullScreenElement(BOOL* containsFullScreenElement) = 0;
  // Interception takes two steps, this subscription and at least one filter below. The handler's
  // decisions are described by the event arguments' put_Response and GetDeferral.
  virtual HRESULT STDMETHODCALLTYPE
  add_WebResourceRequested(ICoreWebView2WebResourceRequestedEventHandler* eventHandler,
                           EventRegistrationToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_WebResourceRequested(EventRegistrationToken token) = 0;
  // `uri` is a pattern in which * stands for any run of characters and ? for a single one. A
  // request has to match both pattern and context, so the pattern * with IMAGE selects images from
  // everywhere and nothing else.
  virtual HRESULT STDMETHODCALLTYPE
  AddWebResourceRequestedFilter(LPCWSTR uri, COREWEBVIEW2_WEB_RESOURCE_CONTEXT resourceContext) = 0;
  // Takes the same pair that was given to AddWebResourceRequestedFilter; a different pattern or
  // context does not remove a wider filter that happens to cover it.
  virtual HRESULT STDMETHODCALLTYPE RemoveWebResourceRequestedFilter(
      LPCWSTR uri, COREWEBVIEW2_WEB_RESOURCE_CONTEXT resourceContext) = 0;
  virtual HRESULT STDMETHODCALLTYPE
  add_WindowCloseRequested(ICoreWebView2WindowCloseRequestedEventHandler* eventHandler,
                           EventRegistrationToken* token) = 0;
  // Slot 60, the last of the first version. A method added after this one would push the whole of
  // ICoreWebView2_2 and its successors out of place.
  virtual HRESULT STDMETHODCALLTYPE remove_WindowCloseRequested(EventRegistrationToken token) = 0;
};

// ---- Child frames: the web view's later versions up to FrameCreated, and the frame -------------
// Reached only through QueryInterface: an older runtime's vtable ends before these slots.

enum COREWEBVIEW2_HOST_RESOURCE_ACCESS_KIND : INT32 {
  // Says how pages from other origins may use files of a mapped folder: DENY refuses them, ALLOW
  // permits them, and DENY_CORS permits ordinary embedding, such as an image element, but refuses
  // requests that go through CORS, such as fetch.
  COREWEBVIEW2_HOST_RESOURCE_ACCESS_KIND_DENY = 0,
  COREWEBVIEW2_HOST_RESOURCE_ACCESS_KIND_ALLOW = 1,
  COREWEBVIEW2_HOST_RESOURCE_ACCESS_KIND_DENY_CORS = 2,
};

struct ICoreWebView2CookieManager;
struct ICoreWebView2DOMContentLoadedEventHandler;
struct ICoreWebView2DownloadStartingEventHandler;
struct ICoreWebView2Frame;
struct ICoreWebView2FrameContentLoadingEventHandler;
struct ICoreWebView2FrameCreatedEventArgs;
struct ICoreWebView2FrameDOMContentLoadedEventHandler;
struct ICoreWebView2FrameDestroyedEventHandler;
struct ICoreWebView2FrameNameChangedEventHandler;
struct ICoreWebView2FrameNavigationCompletedEventHandler;
struct ICoreWebView2FrameNavigationStartingEventHandler;
struct ICoreWebView2FrameWebMessageReceivedEventHandler;
struct ICoreWebView2TrySuspendCompletedHandler;
struct ICoreWebView2WebResourceResponseReceivedEventHandler;

// Asking for this id gives a pointer that also covers versions 2 and 3, because ICoreWebView2_4
// derives from them. On a runtime without the version the query fails, and frame events have to be
// done without.
inline constexpr IID IID_ICoreWebView2_4 = {
    0x20d02d59, 0x6df2, 0x42dc, {0xbd, 0x06, 0xf9, 0x8a, 0x69, 0x4b, 0x13, 0x02}};
inline constexpr IID IID_ICoreWebView2_3 = {
    0xa0d6df20, 0x3b92, 0x416d, {0xaa, 0x0c, 0x43, 0x7a, 0x9c, 0x72, 0x78, 0x57}};
inline constexpr IID IID_ICoreWebView2_2 = {
    0x9e8f0cf8, 0xe670, 0x4b5e, {0xb2, 0xbc, 0x73, 0xe0, 0x61, 0xe3, 0x18, 0x4c}};
inline constexpr IID IID_ICoreWebView2FrameCreatedEventHandler = {
    0x38059770, 0x9baa, 0x11eb, {0xa8, 0xb3, 0x02, 0x42, 0xac, 0x13, 0x00, 0x03}};
inline constexpr IID IID_ICoreWebView2FrameCreatedEventArgs = {
    0x4d6e7b5e, 0x9baa, 0x11eb, {0xa8, 0xb3, 0x02, 0x42, 0xac, 0x13, 0x00, 0x03}};
inline constexpr IID IID_ICoreWebView2Frame = {
    0xf1131a5e, 0x9ba9, 0x11eb, {0xa8, 0xb3, 0x02, 0x42, 0xac, 0x13, 0x00, 0x03}};
inline constexpr IID IID_ICoreWebView2Frame2 = {
    0x7a6a5834, 0xd185, 0x4dbf, {0xb6, 0x3f, 0x4a, 0x9b, 0xc4, 0x31, 0x07, 0xd4}};
inline constexpr IID IID_ICoreWebView2FrameWebMessageReceivedEventHandler = {
    0xe371e005, 0x6d1d, 0x4517, {0x93, 0x4b, 0xa8, 0xf1, 0x62, 0x9c, 0x62, 0xa5}};
inline constexpr IID IID_ICoreWebView2FrameDestroyedEventHandler = {
    0x59dd7b4c, 0x9baa, 0x11eb, {0xa8, 0xb3, 0x02, 0x42, 0xac, 0x13, 0x00, 0x03}};
inline constexpr IID IID_ICoreWebView2FrameContentLoadingEventHandler = {
    0x0d6156f2, 0xd332, 0x49a7, {0x9e, 0x03, 0x7d, 0x8f, 0x2f, 0xee, 0xee, 0x54}};

struct ICoreWebView2_2 : ICoreWebView2 {
  // Slots 61 to 67. In contrast to WebResourceRequested, this event comes after the answer and
  // cannot change it, and it needs no filter.
  virtual HRESULT STDMETHODCALLTYPE add_WebResourceResponseReceived(
      ICoreWebView2WebResourceResponseReceivedEventHandler* eventHandler,
      EventRegistrationToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE
  remove_WebResourceResponseReceived(EventRegistrationToken token) = 0;
  // Navigates with a request built by the host, which makes a method other than GET, a body or
  // extra headers possible where Navigate takes an address and nothing more.
  virtual HRESULT STDMETHODCALLTYPE
  NavigateWithWebResourceRequest(ICoreWebView2WebResourceRequest* request) = 0;
  // Raised when the HTML has been parsed, which is earlier than NavigationCompleted, as images and
  // other subresources may still be loading.
  virtual HRESULT STDMETHODCALLTYPE add_DOMContentLoaded(
      ICoreWebView2DOMContentLoadedEventHandler* eventHandler, EventRegistrationToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_DOMContentLoaded(EventRegistrationToken token) = 0;
  virtual HRESULT STDMETHODCALLTYPE
  get_CookieManager(ICoreWebView2CookieManager** cookieManager) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Environment(ICoreWebView2Environment** environment) = 0;
};

struct ICoreWebView2_3 : ICoreWebView2_2 {
  // Slots 68 to 72 begin here. Suspending requires the controller's IsVisible to be FALSE, and it
  // is an attempt: the completion handler says whether it worked. Making the view visible again
  // resumes it, as does Resume.
  virtual HRESULT STDMETHODCALLTYPE
  TrySuspend(ICoreWebView2TrySuspendCompletedHandler* handler) = 0;
  virtual HRESULT STDMETHODCALLTYPE Resume() = 0;
  virtual HRESULT STDMETHODCALLTYPE get_IsSuspended(BOOL* isSuspended) = 0;
  // Requests for the host name are then answered from the folder: a path of /img/a.png is read
  // from img\a.png below `folderPath`. Pages loaded this way have a normal origin, which documents
  // from NavigateToString lack.
  virtual HRESULT STDMETHODCALLTYPE SetVirtualHostNameToFolderMapping(
      LPCWSTR hostName, LPCWSTR folderPath, COREWEBVIEW2_HOST_RESOURCE_ACCESS_KIND accessKind) = 0;
  virtual HRESULT STDMETHODCALLTYPE ClearVirtualHostNameToFolderMapping(LPCWSTR hostName) = 0;
};

struct ICoreWebView2FrameCreatedEventHandler : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2* sender,
                                           ICoreWebView2FrameCreatedEventArgs* args) = 0;
};

struct ICoreWebView2_4 : ICoreWebView2_3 {
  // Slots 73 to 76. This event is the way to obtain ICoreWebView2Frame objects, so frames created
  // before the subscription are not delivered afterwards. Subscribing before the first navigation
  // avoids the gap.
  virtual HRESULT STDMETHODCALLTYPE add_FrameCreated(
      ICoreWebView2FrameCreatedEventHandler* eventHandler, EventRegistrationToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_FrameCreated(EventRegistrationToken token) = 0;
  // Lives in version 4 as well, so one successful query for that version serves both frames and
  // downloads. The handler and its arguments are declared in the last section.
  virtual HRESULT STDMETHODCALLTYPE add_DownloadStarting(
      ICoreWebView2DownloadStartingEventHandler* eventHandler, EventRegistrationToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_DownloadStarting(EventRegistrationToken token) = 0;
};

// ---- The context menu (ICoreWebView2_11) --------------------------------------------------------

enum COREWEBVIEW2_CONTEXT_MENU_ITEM_KIND : INT32 {
  // The kind tells how to present an entry: CHECK_BOX and RADIO have a meaningful checked state,
  // SEPARATOR is a line without a command, and SUBMENU has its entries in get_Children.
  COREWEBVIEW2_CONTEXT_MENU_ITEM_KIND_COMMAND = 0,
  COREWEBVIEW2_CONTEXT_MENU_ITEM_KIND_CHECK_BOX = 1,
  COREWEBVIEW2_CONTEXT_MENU_ITEM_KIND_RADIO = 2,
  COREWEBVIEW2_CONTEXT_MENU_ITEM_KIND_SEPARATOR = 3,
  COREWEBVIEW2_CONTEXT_MENU_ITEM_KIND_SUBMENU = 4,
};
static_assert(sizeof(COREWEBVIEW2_CONTEXT_MENU_ITEM_KIND) == 4);

inline constexpr IID IID_ICoreWebView2_11 = {
    0x0be78e56, 0xc193, 0x4051, {0xb9, 0x43, 0x23, 0xb4, 0x60, 0xc0, 0x8b, 0xdb}};
inline constexpr IID IID_ICoreWebView2ContextMenuRequestedEventHandler = {
    0x04d3fe1d, 0xab87, 0x42fb, {0xa8, 0x98, 0xda, 0x24, 0x1d, 0x35, 0xb6, 0x3c}};
inline constexpr IID IID_ICoreWebView2ContextMenuRequestedEventArgs = {
    0xa1d309ee, 0xc03f, 0x11eb, {0x85, 0x29, 0x02, 0x42, 0xac, 0x13, 0x00, 0x03}};
inline constexpr IID IID_ICoreWebView2ContextMenuItemCollection = {
    0xf562a2f5, 0xc415, 0x45cf, {0xb9, 0x09, 0xd4, 0xb7, 0xc1, 0xe2, 0x76, 0xd3}};
inline constexpr IID IID_ICoreWebView2ContextMenuItem = {
    0x7aed49e3, 0xa93f, 0x497a, {0x81, 0x1c, 0x74, 0x9c, 0x6b, 0x6b, 0x6c, 0x65}};

struct ICoreWebView2ContextMenuRequestedEventArgs;
struct ICoreWebView2ContextMenuRequestedEventHandler;
struct ICoreWebView2ContextMenuTarget;
struct ICoreWebView2CustomItemSelectedEventHandler;

struct ICoreWebView2ContextMenuRequestedEventHandler : IUnknown {
  // The menu waits for this handler. If it returns without changes, the engine shows its default
  // menu; edits to the item collection, or Handled together with a selected command, change that.
  virtual HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2* sender,
                                           ICoreWebView2ContextMenuRequestedEventArgs* args) = 0;
};

struct ICoreWebView2ContextMenuItem;

struct ICoreWebView2ContextMenuItemCollection : IUnknown {
  // Describes one level of the menu; submenus are collections of their own, so a search through
  // the whole menu has to recurse. Valid indices run from 0 to Count - 1.
  virtual HRESULT STDMETHODCALLTYPE get_Count(UINT32* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetValueAtIndex(UINT32 index,
                                                    ICoreWebView2ContextMenuItem** value) = 0;
  // The items behind the removed one move up. When filtering a menu, go from the last index to the
  // first: removing index 1 of 4 going forwards turns old item 2 into item 1, and a loop that then
  // looks at 2 skips it.
  virtual HRESULT STDMETHODCALLTYPE RemoveValueAtIndex(UINT32 index) = 0;
  virtual HRESULT STDMETHODCALLTYPE InsertValueAtIndex(UINT32 index,
                                                       ICoreWebView2ContextMenuItem* value) = 0;
};

// put before get, twice: the runtime's order.
struct ICoreWebView2ContextMenuItem : IUnknown {
  // Name is the item's fixed, unlocalised identifier and suits comparisons; Label is the text
  // shown, which varies with the language and can contain an ampersand marking the access key.
  virtual HRESULT STDMETHODCALLTYPE get_Name(LPWSTR* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Label(LPWSTR* value) = 0;
  // The number that put_SelectedCommandId expects. It should be read from the item each time
  // instead of being stored as a constant, since ids are handed out by the runtime and Name is the
  // stable key.
  virtual HRESULT STDMETHODCALLTYPE get_CommandId(INT32* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_ShortcutKeyDescription(LPWSTR* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Icon(IStream** value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Kind(COREWEBVIEW2_CONTEXT_MENU_ITEM_KIND* value) = 0;
  // Setter first, so slot 9 writes and slot 10 reads. Swapping them to the usual order would pass
  // a BOOL value where the runtime expects an address to write to.
  virtual HRESULT STDMETHODCALLTYPE put_IsEnabled(BOOL value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_IsEnabled(BOOL* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_IsChecked(BOOL value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_IsChecked(BOOL* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE
  get_Children(ICoreWebView2ContextMenuItemCollection** value) = 0;
  // For entries the host added: the event tells it that one was chosen. The engine's own entries
  // carry out their command themselves.
  virtual HRESULT STDMETHODCALLTYPE add_CustomItemSelected(
      ICoreWebView2CustomItemSelectedEventHandler* eventHandler, EventRegistrationToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_CustomItemSelected(EventRegistrationToken token) = 0;
};

// put before get, twice: the runtime's order.
struct ICoreWebView2ContextMenuRequestedEventArgs : IUnknown {
  // The collection is live: removing or inserting items before the handler returns alters the menu
  // the engine is about to show, with no setter to call afterwards.
  virtual HRESULT STDMETHODCALLTYPE
  get_MenuItems(ICoreWebView2ContextMenuItemCollection** value) = 0;
  virtual HRESULT STDMETHODCALLTYPE
  get_ContextMenuTarget(ICoreWebView2ContextMenuTarget** value) = 0;
  // The point is relative to the web view's upper left corner, not to the screen. A host that
  // shows its own menu has to convert it, as TrackPopupMenu takes screen coordinates.
  virtual HRESULT STDMETHODCALLTYPE get_Location(POINT* value) = 0;
  // Used with Handled TRUE by a host that draws its own menu: it stores the chosen item's
  // CommandId here, and the engine runs that command when the event completes. With nothing
  // chosen, no command runs.
  virtual HRESULT STDMETHODCALLTYPE put_SelectedCommandId(INT32 value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_SelectedCommandId(INT32* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_Handled(BOOL value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Handled(BOOL* value) = 0;
  // Lets the host show its menu outside the handler. The order is take the deferral, return, show
  // the menu, set the selected command, then Complete.
  virtual HRESULT STDMETHODCALLTYPE GetDeferral(ICoreWebView2Deferral** deferral) = 0;
};

struct ICoreWebView2FrameCreatedEventArgs : IUnknown {
  // Returns a reference for the caller to release. Subscriptions on the frame should be made in
  // this event, while the frame is new; the later frame methods need a query for
  // ICoreWebView2Frame2 first.
  virtual HRESULT STDMETHODCALLTYPE get_Frame(ICoreWebView2Frame** value) = 0;
};

struct ICoreWebView2Frame : IUnknown {
  // Slots 3 to 10. The name comes from the frame element's name attribute, may be empty and may be
  // shared by several frames, so it does not serve as a unique key; the interface pointer
  // identifies a frame.
  virtual HRESULT STDMETHODCALLTYPE get_Name(LPWSTR* name) = 0;
  virtual HRESULT STDMETHODCALLTYPE add_NameChanged(
      ICoreWebView2FrameNameChangedEventHandler* eventHandler, EventRegistrationToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_NameChanged(EventRegistrationToken token) = 0;
  // Differs from the web view's method by naming the origins that may use the object. `origins`
  // must hold exactly `originsCount` strings, since the count is the runtime's only knowledge of
  // the array's length.
  virtual HRESULT STDMETHODCALLTYPE AddHostObjectToScriptWithOrigins(LPCWSTR name, VARIANT* object,
                                                                     UINT32 originsCount,
                                                                     LPCWSTR* origins) = 0;
  virtual HRESULT STDMETHODCALLTYPE RemoveHostObjectFromScript(LPCWSTR name) = 0;
  virtual HRESULT STDMETHODCALLTYPE add_Destroyed(
      ICoreWebView2FrameDestroyedEventHandler* eventHandler, EventRegistrationToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_Destroyed(EventRegistrationToken token) = 0;
  // A reference keeps the object alive but not the frame in the page. After destruction most calls
  // fail, so code holding a frame across asynchronous work can ask here first or drop it on the
  // Destroyed event.
  virtual HRESULT STDMETHODCALLTYPE IsDestroyed(BOOL* destroyed) = 0;
};

struct ICoreWebView2Frame2 : ICoreWebView2Frame {
  // Slots 11 to 23 repeat for one frame what the web view offers for the top-level document:
  // navigation events, scripts and messages. The method names match, but the handler types are
  // different, because the sender is a frame.
  virtual HRESULT STDMETHODCALLTYPE
  add_NavigationStarting(ICoreWebView2FrameNavigationStartingEventHandler* eventHandler,
                         EventRegistrationToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_NavigationStarting(EventRegistrationToken token) = 0;
  virtual HRESULT STDMETHODCALLTYPE
  add_ContentLoading(ICoreWebView2FrameContentLoadingEventHandler* eventHandler,
                     EventRegistrationToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_ContentLoading(EventRegistrationToken token) = 0;
  virtual HRESULT STDMETHODCALLTYPE
  add_NavigationCompleted(ICoreWebView2FrameNavigationCompletedEventHandler* eventHandler,
                          EventRegistrationToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_NavigationCompleted(EventRegistrationToken token) = 0;
  virtual HRESULT STDMETHODCALLTYPE
  add_DOMContentLoaded(ICoreWebView2FrameDOMContentLoadedEventHandler* eventHandler,
                       EventRegistrationToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_DOMContentLoaded(EventRegistrationToken token) = 0;
  // Uses the same completion handler as the web view's method, so one implementation serves both.
  // The script runs in this frame's document instead of the top-level one.
  virtual HRESULT STDMETHODCALLTYPE
  ExecuteScript(LPCWSTR javaScript, ICoreWebView2ExecuteScriptCompletedHandler* handler) = 0;
  virtual HRESULT STDMETHODCALLTYPE PostWebMessageAsJson(LPCWSTR webMessageAsJson) = 0;
  virtual HRESULT STDMETHODCALLTYPE PostWebMessageAsString(LPCWSTR webMessageAsString) = 0;
  // Needed in addition to the web view's subscription, as messages posted by a child frame are
  // delivered to the frame object.
  virtual HRESULT STDMETHODCALLTYPE add_WebMessageReceived(
      ICoreWebView2FrameWebMessageReceivedEventHandler* handler, EventRegistrationToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_WebMessageReceived(EventRegistrationToken token) = 0;
};

struct ICoreWebView2FrameWebMessageReceivedEventHandler : IUnknown {
  // The arguments are the same type as for the web view, including Source, which here is the
  // address of the frame's document. The sender is where a reply goes, after a query for
  // ICoreWebView2Frame2.
  virtual HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2Frame* sender,
                                           ICoreWebView2WebMessageReceivedEventArgs* args) = 0;
};

// `args` carries nothing.
struct ICoreWebView2FrameDestroyedEventHandler : IUnknown {
  // The moment to drop references to the frame and state kept for it. The pointer passed as
  // `sender` can be compared with stored ones to find the matching entry.
  virtual HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2Frame* sender, IUnknown* args) = 0;
};

// The frame's document changed: a new one is about to load.
struct ICoreWebView2FrameContentLoadingEventHandler : IUnknown {
  // The frame object stays the same across documents, so what was set up for the old document,
  // such as a message handshake, no longer holds and has to be done again for the new one.
  virtual HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2Frame* sender,
                                           ICoreWebView2ContentLoadingEventArgs* args) = 0;
};

// ---- Keys the engine offers the host first ------------------------------------------------------

enum COREWEBVIEW2_KEY_EVENT_KIND : INT32 {
  // Mirrors the four key messages of Windows. The SYSTEM kinds correspond to WM_SYSKEYDOWN and
  // WM_SYSKEYUP, which arrive when Alt is held, so a handler that looks at KEY_DOWN alone misses
  // Alt combinations.
  COREWEBVIEW2_KEY_EVENT_KIND_KEY_DOWN = 0,
  COREWEBVIEW2_KEY_EVENT_KIND_KEY_UP = 1,
  COREWEBVIEW2_KEY_EVENT_KIND_SYSTEM_KEY_DOWN = 2,
  COREWEBVIEW2_KEY_EVENT_KIND_SYSTEM_KEY_UP = 3,
};

struct COREWEBVIEW2_PHYSICAL_KEY_STATUS {
  // The fields unpack the lParam of a key message: bits 0 to 15, 16 to 23, 24, 29, 30 and 31, in
  // this order. For 0xC01E0001 the repeat count is 1, the scan code 0x1E, and WasKeyDown and
  // IsKeyReleased are TRUE, as on a key release. The runtime writes the struct through a pointer,
  // so its 24 bytes have to match.
  UINT32 RepeatCount;
  UINT32 ScanCode;
  BOOL IsExtendedKey;
  BOOL IsMenuKeyDown;
  BOOL WasKeyDown;
  BOOL IsKeyReleased;
};

inline constexpr IID IID_ICoreWebView2AcceleratorKeyPressedEventHandler = {
    0xb29c7e28, 0xfa79, 0x41a8, {0x8e, 0x44, 0x65, 0x81, 0x1c, 0x76, 0xdc, 0xb2}};
inline constexpr IID IID_ICoreWebView2AcceleratorKeyPressedEventArgs = {
    0x9f760f8a, 0xfb79, 0x42be, {0x99, 0x90, 0x7b, 0x56, 0x90, 0x0f, 0xa9, 0xc7}};

struct ICoreWebView2AcceleratorKeyPressedEventArgs : IUnknown {
  // Read this before acting: a shortcut that reacts to both the down and the up event would run
  // twice for one press.
  virtual HRESULT STDMETHODCALLTYPE get_KeyEventKind(COREWEBVIEW2_KEY_EVENT_KIND* keyEventKind) = 0;
  // The virtual key is the key alone. Modifiers such as Ctrl and Shift are not part of it and have
  // to be asked for separately, for example with GetKeyState.
  virtual HRESULT STDMETHODCALLTYPE get_VirtualKey(UINT* virtualKey) = 0;
  // The packed form of what get_PhysicalKeyStatus returns as fields. Bit 30 tells auto-repeat from
  // a first press in a down event.
  virtual HRESULT STDMETHODCALLTYPE get_KeyEventLParam(INT* lParam) = 0;
  virtual HRESULT STDMETHODCALLTYPE
  get_PhysicalKeyStatus(COREWEBVIEW2_PHYSICAL_KEY_STATUS* physicalKeyStatus) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Handled(BOOL* handled) = 0;
  // TRUE keeps the key from the page and from the engine's own shortcuts.
  virtual HRESULT STDMETHODCALLTYPE put_Handled(BOOL handled) = 0;
};

struct ICoreWebView2AcceleratorKeyPressedEventHandler : IUnknown {
  // The sender is a controller, unlike in the page events. The engine waits for Handled when
  // Invoke returns, and these arguments offer no deferral, so the decision has to be made here and
  // long work posted for later.
  virtual HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2Controller* sender,
                                           ICoreWebView2AcceleratorKeyPressedEventArgs* args) = 0;
};

// ---- A document's navigation: its start and its end ---------------------------------------------

inline constexpr IID IID_ICoreWebView2NavigationStartingEventHandler = {
    0x9adbe429, 0xf36d, 0x432b, {0x9d, 0xdc, 0xf8, 0x88, 0x1f, 0xbd, 0x76, 0xe3}};
inline constexpr IID IID_ICoreWebView2NavigationStartingEventArgs = {
    0x5b495469, 0xe119, 0x438a, {0x9b, 0x18, 0x76, 0x04, 0xf2, 0x5f, 0x2e, 0x49}};
inline constexpr IID IID_ICoreWebView2NavigationCompletedEventHandler = {
    0xd33a35bf, 0x1c49, 0x4f98, {0x93, 0xab, 0x00, 0x6e, 0x05, 0x33, 0xfe, 0x1c}};
inline constexpr IID IID_ICoreWebView2NavigationCompletedEventArgs = {
    0x30d68b7d, 0x20d9, 0x4752, {0xa9, 0xca, 0xec, 0x84, 0x48, 0xfb, 0xb5, 0xc1}};
// An arguments object is asked for this id inside the event; if the query fails, the base
// interface still gives success and error status, just not the HTTP code.
inline constexpr IID IID_ICoreWebView2NavigationCompletedEventArgs2 = {
    0xfdf8b738, 0xee1e, 0x4db2, {0xa3, 0x29, 0x8d, 0x7d, 0x7b, 0x74, 0xd7, 0x92}};

struct ICoreWebView2NavigationStartingEventArgs : IUnknown {
  // The address about to be loaded, while the web view's Source still shows the old document.
  // Decisions about allowing a navigation therefore use this value.
  virtual HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_IsUserInitiated(BOOL* isUserInitiated) = 0;
  // A server redirect raises NavigationStarting again with the same navigation id and this flag
  // TRUE. A check made for the first address is thus made again for the redirect's target.
  virtual HRESULT STDMETHODCALLTYPE get_IsRedirected(BOOL* isRedirected) = 0;
  virtual HRESULT STDMETHODCALLTYPE
  get_RequestHeaders(ICoreWebView2HttpRequestHeaders** requestHeaders) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Cancel(BOOL* cancel) = 0;
  // Stops the navigation before the document is replaced. It takes effect when Invoke returns, and
  // there is no deferral here, so the answer cannot depend on something asynchronous.
  virtual HRESULT STDMETHODCALLTYPE put_Cancel(BOOL cancel) = 0;
  // Links the events of one navigation. If a second navigation starts before the first has
  // finished, the first still completes, and comparing ids tells which completion belongs to which
  // start.
  virtual HRESULT STDMETHODCALLTYPE get_NavigationId(UINT64* navigationId) = 0;
};

struct ICoreWebView2NavigationStartingEventHandler : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2* sender,
                                           ICoreWebView2NavigationStartingEventArgs* args) = 0;
};

struct ICoreWebView2NavigationCompletedEventArgs : IUnknown {
  // Also raised for navigations that failed or were cancelled, so this is the first thing to ask.
  // The error status explains a FALSE; the navigation id says whether the failed one is still the
  // current one.
  virtual HRESULT STDMETHODCALLTYPE get_IsSuccess(BOOL* isSuccess) = 0;
  virtual HRESULT STDMETHODCALLTYPE
  get_WebErrorStatus(COREWEBVIEW2_WEB_ERROR_STATUS* webErrorStatus) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_NavigationId(UINT64* navigationId) = 0;
};

// Runtimes that say which status the server answered with (0: no answer came).
struct ICoreWebView2NavigationCompletedEventArgs2 : ICoreWebView2NavigationCompletedEventArgs {
  // Slot 6, right after the three inherited methods. Being derived, this interface can stand in
  // where the base is expected.
  virtual HRESULT STDMETHODCALLTYPE get_HttpStatusCode(int* value) = 0;
};

struct ICoreWebView2NavigationCompletedEventHandler : IUnknown {
  // The arguments come typed as the first version. Reaching the HTTP status takes a QueryInterface
  // on `args` while the call lasts.
  virtual HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2* sender,
                                           ICoreWebView2NavigationCompletedEventArgs* args) = 0;
};

// ---- Files a page hands over beside a web message -----------------------------------------------

inline constexpr IID IID_ICoreWebView2WebMessageReceivedEventArgs2 = {
    0x06fc7ab7, 0xc90c, 0x4297, {0x93, 0x89, 0x33, 0xca, 0x01, 0xcf, 0x6d, 0x5e}};
// The path from a message to a file has three queries: the message arguments for their second
// version, which gives this collection, then each item for ICoreWebView2File. An item of another
// kind fails the last one.
inline constexpr IID IID_ICoreWebView2ObjectCollectionView = {
    0x0f36fd87, 0x4f69, 0x4415, {0x98, 0xda, 0x88, 0x8f, 0x89, 0xfb, 0x9a, 0x33}};
inline constexpr IID IID_ICoreWebView2File = {
    0xf2c19559, 0x6bc1, 0x4583, {0xa7, 0x57, 0x90, 0x02, 0x1b, 0xe9, 0xaf, 0xec}};

// Items are AddRef'ed for the caller; an entry the page gave as null or undefined is null.
struct ICoreWebView2ObjectCollectionView : IUnknown {
  // An empty collection is the normal case for a message without attachments, so a count of 0 is
  // no error, and the valid indices stop at Count - 1.
  virtual HRESULT STDMETHODCALLTYPE get_Count(UINT32* value) = 0;
  // Items come as plain IUnknown because a page can attach different kinds of object. The caller
  // checks for null, asks for the interface it wants and releases both references.
  virtual HRESULT STDMETHODCALLTYPE GetValueAtIndex(UINT32 index, IUnknown** value) = 0;
};

// Made by the engine from a file the user dropped or picked, never from page text.
struct ICoreWebView2File : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE get_Path(LPWSTR* value) = 0;  // CoTaskMemFree
};

// Runtimes with postMessageWithAdditionalObjects on the page side.
struct ICoreWebView2WebMessageReceivedEventArgs2 : ICoreWebView2WebMessageReceivedEventArgs {
  // Slot 6. The files lie beside the message instead of in it, so the JSON or string text has to
  // say by position which attachment is meant.
  virtual HRESULT STDMETHODCALLTYPE
  get_AdditionalObjects(ICoreWebView2ObjectCollectionView** value) = 0;
};

// ---- Entry points -------------------------------------------------------------------------------

// The loader's two exports, as found with GetProcAddress in a WebView2Loader.dll.
using GetAvailableBrowserVersionFn = HRESULT(STDAPICALLTYPE*)(PCWSTR, LPWSTR*);
using CreateEnvironmentWithOptionsFn =
    HRESULT(STDAPICALLTYPE*)(PCWSTR, PCWSTR, ICoreWebView2EnvironmentOptions*,
                             ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler*);

// EmbeddedBrowserWebView.dll's CreateWebViewEnvironmentWithOptionsInternal: (checkRunningInstance,
// runtimeType 0 installed / 1 fixed version, userDataFolder, options, handler). The first
// parameter is a one-byte C++ bool.
using CreateWebViewEnvironmentWithOptionsInternalFn = HRESULT(STDAPICALLTYPE*)(
    bool, int, PCWSTR, IUnknown*, ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler*);

// ---- What the server answered a document with: content, a download, a sign-in challenge ---------

inline constexpr IID IID_ICoreWebView2ContentLoadingEventArgs = {
    0x0c8a1275, 0x9b6b, 0x4901, {0x87, 0xad, 0x70, 0xdf, 0x25, 0xba, 0xfa, 0x6e}};
inline constexpr IID IID_ICoreWebView2DownloadStartingEventHandler = {
    0xefedc989, 0xc396, 0x41ca, {0x83, 0xf7, 0x07, 0xf8, 0x45, 0xa5, 0x57, 0x24}};
inline constexpr IID IID_ICoreWebView2DownloadStartingEventArgs = {
    0xe99bbe21, 0x43e9, 0x4544, {0xa7, 0x32, 0x28, 0x27, 0x64, 0xea, 0xfa, 0x60}};
// Version 10 is asked for on its own because sign-in challenges appeared later than downloads: a
// runtime may offer version 4 and refuse this one.
inline constexpr IID IID_ICoreWebView2_10 = {
    0xb1690564, 0x6f5a, 0x4983, {0x8e, 0x48, 0x31, 0xd1, 0x14, 0x3f, 0xec, 0xdb}};
inline constexpr IID IID_ICoreWebView2BasicAuthenticationRequestedEventHandler = {
    0x58b4d6c2, 0x18d4, 0x497e, {0xb3, 0x9b, 0x9a, 0x96, 0x53, 0x3f, 0xa2, 0x78}};
inline constexpr IID IID_ICoreWebView2BasicAuthenticationRequestedEventArgs = {
    0xef05516f, 0xd897, 0x4f9e, {0xb6, 0x72, 0xd8, 0xe2, 0x30, 0x7a, 0x3f, 0xb0}};
inline constexpr IID IID_ICoreWebView2BasicAuthenticationResponse = {
    0x07023f7d, 0x2d77, 0x4d67, {0x90, 0x40, 0x6e, 0x7d, 0x42, 0x8c, 0x6a, 0x40}};

// The new document's address is the view's Source; `IsErrorPage` says whether it is the engine's
// error page rather than the server's answer.
struct ICoreWebView2ContentLoadingEventArgs : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE get_IsErrorPage(BOOL* value) = 0;
  // The same number as in the start and completion events, so a content event can be matched to
  // the navigation that caused it even when another has begun since.
  virtual HRESULT STDMETHODCALLTYPE get_NavigationId(UINT64* value) = 0;
};

struct ICoreWebView2DownloadOperation;
struct ICoreWebView2DownloadStartingEventArgs;
struct ICoreWebView2BasicAuthenticationRequestedEventArgs;
struct ICoreWebView2BasicAuthenticationResponse;

struct ICoreWebView2DownloadStartingEventHandler : IUnknown {
  // Called before the file is saved, and the choice made in `args` applies once the handler
  // returns or its deferral completes.
  virtual HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2* sender,
                                           ICoreWebView2DownloadStartingEventArgs* args) = 0;
};

// Left alone, the engine saves the file and shows its download flyout.
struct ICoreWebView2DownloadStartingEventArgs : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE
  get_DownloadOperation(ICoreWebView2DownloadOperation** downloadOperation) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Cancel(BOOL* cancel) = 0;
  // Cancel and Handled differ. Cancel TRUE stops the download, so no file is kept; Handled TRUE
  // just hides the engine's download display while the file is still saved.
  virtual HRESULT STDMETHODCALLTYPE put_Cancel(BOOL cancel) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_ResultFilePath(LPWSTR* resultFilePath) = 0;
  // Takes a full path including the file name, not a folder. The getter returns the engine's
  // proposal, from which a host can keep the name and change the directory.
  virtual HRESULT STDMETHODCALLTYPE put_ResultFilePath(LPCWSTR resultFilePath) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Handled(BOOL* handled) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_Handled(BOOL handled) = 0;
  // Gives the host time to ask the user for a place to save. ResultFilePath or Cancel must be set
  // before Complete, as the download proceeds with the values found at that point.
  virtual HRESULT STDMETHODCALLTYPE GetDeferral(ICoreWebView2Deferral** deferral) = 0;
};

// Versions 5 to 9 (slots 77 to 96) are never called: declared by count, so that the slots of
// version 10 come where the runtime has them.
struct ICoreWebView2_5 : ICoreWebView2_4 {
  // ICoreWebView2_4 ends at slot 76, so counting on from there gives 77. The placeholders hold the
  // place of methods with other signatures: calling one would run a different method with missing
  // arguments. To use such a slot, replace the placeholder by the real declaration in the same
  // position.
  virtual HRESULT STDMETHODCALLTYPE unusedSlot77() = 0;
  virtual HRESULT STDMETHODCALLTYPE unusedSlot78() = 0;
};

struct ICoreWebView2_6 : ICoreWebView2_5 {
  virtual HRESULT STDMETHODCALLTYPE unusedSlot79() = 0;
};

struct ICoreWebView2_7 : ICoreWebView2_6 {
  virtual HRESULT STDMETHODCALLTYPE unusedSlot80() = 0;
};

struct ICoreWebView2_8 : ICoreWebView2_7 {
  // Seven slots, 81 to 87. The numbers in the names make the count checkable: each version has to
  // start one above the last number of the version before.
  virtual HRESULT STDMETHODCALLTYPE unusedSlot81() = 0;
  virtual HRESULT STDMETHODCALLTYPE unusedSlot82() = 0;
  virtual HRESULT STDMETHODCALLTYPE unusedSlot83() = 0;
  virtual HRESULT STDMETHODCALLTYPE unusedSlot84() = 0;
  virtual HRESULT STDMETHODCALLTYPE unusedSlot85() = 0;
  virtual HRESULT STDMETHODCALLTYPE unusedSlot86() = 0;
  virtual HRESULT STDMETHODCALLTYPE unusedSlot87() = 0;
};

struct ICoreWebView2_9 : ICoreWebView2_8 {
  // Nine slots, 88 to 96, which puts the first method of version 10 at 97. One placeholder too few
  // would turn its add_ call into a call of slot 96.
  virtual HRESULT STDMETHODCALLTYPE unusedSlot88() = 0;
  virtual HRESULT STDMETHODCALLTYPE unusedSlot89() = 0;
  virtual HRESULT STDMETHODCALLTYPE unusedSlot90() = 0;
  virtual HRESULT STDMETHODCALLTYPE unusedSlot91() = 0;
  virtual HRESULT STDMETHODCALLTYPE unusedSlot92() = 0;
  virtual HRESULT STDMETHODCALLTYPE unusedSlot93() = 0;
  virtual HRESULT STDMETHODCALLTYPE unusedSlot94() = 0;
  virtual HRESULT STDMETHODCALLTYPE unusedSlot95() = 0;
  virtual HRESULT STDMETHODCALLTYPE unusedSlot96() = 0;
};

struct ICoreWebView2BasicAuthenticationRequestedEventHandler : IUnknown {
  // Raised when a server or proxy asks for HTTP Basic authentication. The request waits for the
  // handler, which can supply credentials, cancel or leave the matter to the engine.
  virtual HRESULT STDMETHODCALLTYPE
  Invoke(ICoreWebView2* sender, ICoreWebView2BasicAuthenticationRequestedEventArgs* args) = 0;
};

struct ICoreWebView2_10 : ICoreWebView2_9 {
  // Slots 97 and 98, the first usable methods after the placeholders.
  virtual HRESULT STDMETHODCALLTYPE add_BasicAuthenticationRequested(
      ICoreWebView2BasicAuthenticationRequestedEventHandler* eventHandler,
      EventRegistrationToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE
  remove_BasicAuthenticationRequested(EventRegistrationToken token) = 0;
};

struct ICoreWebView2_11 : ICoreWebView2_10 {
  // Slot 99. It is declared although it belongs to the developer tools because the context menu
  // methods come right after it, at 100 and 101; leaving it out would move them down by one.
  virtual HRESULT STDMETHODCALLTYPE CallDevToolsProtocolMethodForSession(
      LPCWSTR sessionId, LPCWSTR methodName, LPCWSTR parametersAsJson,
      ICoreWebView2CallDevToolsProtocolMethodCompletedHandler* handler) = 0;
  // Needs a query for IID_ICoreWebView2_11 to have succeeded. Without that version the engine's
  // default menu stays as it is.
  virtual HRESULT STDMETHODCALLTYPE
  add_ContextMenuRequested(ICoreWebView2ContextMenuRequestedEventHandler* eventHandler,
                           EventRegistrationToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_ContextMenuRequested(EventRegistrationToken token) = 0;
};

// Neither cancelled nor given credentials, the engine asks the user with its own dialog.
struct ICoreWebView2BasicAuthenticationRequestedEventArgs : IUnknown {
  // The address that demanded the sign-in, which need not be that of the page shown, since an
  // image or script from another host can raise a challenge as well. Credentials should be chosen
  // by this value.
  virtual HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Challenge(LPWSTR* challenge) = 0;
  // There is no setter for the response: the handler takes this object, writes user name and
  // password into it and releases it. The engine reads them when the event completes.
  virtual HRESULT STDMETHODCALLTYPE
  get_Response(ICoreWebView2BasicAuthenticationResponse** response) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Cancel(BOOL* cancel) = 0;
  // TRUE gives up on the sign-in, and the request ends without credentials. It is the way to keep
  // the engine's dialog from appearing when the host has nothing to offer.
  virtual HRESULT STDMETHODCALLTYPE put_Cancel(BOOL cancel) = 0;
  // Used when the host asks the user in a window of its own: credentials or Cancel are set first,
  // then Complete is called. Wrong credentials bring a new challenge, so a host that answers from
  // stored values needs a limit on its attempts.
  virtual HRESULT STDMETHODCALLTYPE GetDeferral(ICoreWebView2Deferral** deferral) = 0;
};

struct ICoreWebView2BasicAuthenticationResponse : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE get_UserName(LPWSTR* userName) = 0;
  // Slots 3 to 6 hold the two pairs. The setters take strings that stay the caller's, while those
  // from the getters are the caller's to free; a password obtained that way is a separate copy in
  // memory.
  virtual HRESULT STDMETHODCALLTYPE put_UserName(LPCWSTR userName) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Password(LPWSTR* password) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_Password(LPCWSTR password) = 0;
};
