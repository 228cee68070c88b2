/*
 * Checks hand-declared WebView2 interfaces against the binary contract of the runtime, which the
 * compiler cannot do: a COM call goes through a vtable position, and a wrong position still
 * compiles. One test turns member pointers into slot numbers and compares them with a table, one
 * checks the size of a structure, and one compares interface ids with their text. No runtime is
 * loaded and no method is called, so everything is decided from the declarations alone. Each table
 * is walked to its end, so one run reports all the slots that are wrong.
 */
#include "platform/win32/wv2_runtime/wv2_api.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <utility>

namespace {

// The vtable slot a pointer to a virtual member names. mingw's g++ follows the Itanium C++ ABI: the
// pointer word of such a member pointer holds 1 + the slot's byte offset in the vtable.
template <class Method>
std::ptrdiff_t slotOf(Method method) {
  // A member pointer is two words here, the function word and an adjustment to the object pointer.
  // An ABI with another representation is stopped at this line where the sizes differ, rather than
  // yielding meaningless slots.
  static_assert(sizeof(Method) == 2 * sizeof(std::ptrdiff_t));
  std::ptrdiff_t words[2];
  // Copying the bytes is the permitted way to look inside a member pointer, since no cast from it
  // to an integer exists.
  std::memcpy(words, &method, sizeof words);
  // For an ordinary member the first word is the function's address, which this ABI expects to be
  // even, so the low bit tells the two kinds apart. The -1 can match no row of the table, whose
  // lowest slot is 3, so a method that lost its virtual shows up as a failure.
  if ((words[0] & 1) == 0) return -1;  // not a virtual member
  // With 8-byte pointers, slot 5 is stored as 1 + 5 * 8 = 41, and (41 - 1) / 8 gives 5 again. The
  // cast keeps the division signed, as sizeof is unsigned.
  return (words[0] - 1) / static_cast<std::ptrdiff_t>(sizeof(void*));
}

// One row of the slot table. The macro below fills the members by position, so their order here
// must match its order.
struct SlotCase {
  // Printed when the row fails; without it the report would show two bare numbers.
  const char* method;
  // Computed from the declaration in the header under test.
  std::ptrdiff_t actual;
  // Written by hand in the table, counted from 0 at the start of the vtable, inherited slots
  // included.
  std::ptrdiff_t expected;
};

// Takes the method's qualified name once and uses it both as text and as a member pointer, so the
// label cannot drift from what is measured. CORVANE_SLOT(ICoreWebView2::Navigate, 5) becomes a row
// with the text "ICoreWebView2::Navigate", slotOf(&ICoreWebView2::Navigate) and 5. A method must
// not be overloaded, or taking its address would be ambiguous.
#define CORVANE_SLOT(method, expected) \
  SlotCase { #method, slotOf(&method), expected }

// First own slot and last slot of every interface, and the slots where a slip is likeliest
// (inherited numbering, put before get, a long run of add/remove pairs).
TEST(Wv2Api, MethodsSitInTheRuntimesSlots) {
  // QueryInterface, AddRef and Release hold slots 0 to 2, so an interface derived directly from
  // IUnknown starts at 3. A derived interface goes on where its base ends: ICoreWebView2Controller
  // ends at 25, so put_DefaultBackgroundColor, the second method of ICoreWebView2Controller2, is
  // at 27, and ICoreWebView2Controller3 runs from 28 to 35. The unusedSlot rows pin placeholder
  // methods that only keep the count: with one too few before slot 96,
  // add_BasicAuthenticationRequested would no longer be at 97. When an interface is added or
  // extended, give it rows for its first and last slots.
  const SlotCase cases[] = {
      CORVANE_SLOT(ICoreWebView2Environment::CreateCoreWebView2Controller, 3),
      CORVANE_SLOT(ICoreWebView2Environment::remove_NewBrowserVersionAvailable, 7),
      CORVANE_SLOT(ICoreWebView2EnvironmentOptions::get_AdditionalBrowserArguments, 3),
      CORVANE_SLOT(ICoreWebView2EnvironmentOptions::get_TargetCompatibleBrowserVersion, 7),
      CORVANE_SLOT(ICoreWebView2EnvironmentOptions::put_AllowSingleSignOnUsingOSPrimaryAccount, 10),
      CORVANE_SLOT(ICoreWebView2EnvironmentOptions7::get_ChannelSearchKind, 3),
      CORVANE_SLOT(ICoreWebView2EnvironmentOptions7::put_ReleaseChannels, 6),
      CORVANE_SLOT(ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler::Invoke, 3),
      CORVANE_SLOT(ICoreWebView2CreateCoreWebView2ControllerCompletedHandler::Invoke, 3),
      CORVANE_SLOT(ICoreWebView2Controller::get_IsVisible, 3),
      CORVANE_SLOT(ICoreWebView2Controller::put_Bounds, 6),
      CORVANE_SLOT(ICoreWebView2Controller::MoveFocus, 12),
      CORVANE_SLOT(ICoreWebView2Controller::Close, 24),
      CORVANE_SLOT(ICoreWebView2Controller::get_CoreWebView2, 25),
      CORVANE_SLOT(ICoreWebView2Controller2::put_DefaultBackgroundColor, 27),
      CORVANE_SLOT(ICoreWebView2Controller3::get_RasterizationScale, 28),
      CORVANE_SLOT(ICoreWebView2Controller3::put_BoundsMode, 35),
      CORVANE_SLOT(ICoreWebView2Controller4::get_AllowExternalDrop, 36),
      CORVANE_SLOT(ICoreWebView2Controller4::put_AllowExternalDrop, 37),
      CORVANE_SLOT(ICoreWebView2::get_Settings, 3),
      CORVANE_SLOT(ICoreWebView2::Navigate, 5),
      CORVANE_SLOT(ICoreWebView2::add_ContentLoading, 9),
      CORVANE_SLOT(ICoreWebView2::add_ProcessFailed, 25),
      CORVANE_SLOT(ICoreWebView2::AddScriptToExecuteOnDocumentCreated, 27),
      CORVANE_SLOT(ICoreWebView2::ExecuteScript, 29),
      CORVANE_SLOT(ICoreWebView2::PostWebMessageAsJson, 32),
      CORVANE_SLOT(ICoreWebView2::add_WebMessageReceived, 34),
      CORVANE_SLOT(ICoreWebView2::add_NewWindowRequested, 44),
      CORVANE_SLOT(ICoreWebView2::get_DocumentTitle, 48),
      CORVANE_SLOT(ICoreWebView2::add_WebResourceRequested, 55),
      CORVANE_SLOT(ICoreWebView2::AddWebResourceRequestedFilter, 57),
      CORVANE_SLOT(ICoreWebView2::remove_WindowCloseRequested, 60),
      CORVANE_SLOT(ICoreWebView2Settings::get_IsScriptEnabled, 3),
      CORVANE_SLOT(ICoreWebView2Settings::put_AreDevToolsEnabled, 12),
      CORVANE_SLOT(ICoreWebView2Settings::put_IsBuiltInErrorPageEnabled, 20),
      CORVANE_SLOT(ICoreWebView2WebResourceRequestedEventHandler::Invoke, 3),
      CORVANE_SLOT(ICoreWebView2WebResourceRequestedEventArgs::get_Request, 3),
      CORVANE_SLOT(ICoreWebView2WebResourceRequestedEventArgs::put_Response, 5),
      CORVANE_SLOT(ICoreWebView2WebResourceRequestedEventArgs::get_ResourceContext, 7),
      CORVANE_SLOT(ICoreWebView2WebResourceRequest::get_Uri, 3),
      CORVANE_SLOT(ICoreWebView2WebResourceRequest::get_Headers, 9),
      CORVANE_SLOT(ICoreWebView2WebResourceResponse::get_Content, 3),
      CORVANE_SLOT(ICoreWebView2WebResourceResponse::put_ReasonPhrase, 9),
      CORVANE_SLOT(ICoreWebView2WebMessageReceivedEventHandler::Invoke, 3),
      CORVANE_SLOT(ICoreWebView2WebMessageReceivedEventArgs::get_Source, 3),
      CORVANE_SLOT(ICoreWebView2WebMessageReceivedEventArgs::TryGetWebMessageAsString, 5),
      CORVANE_SLOT(ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler::Invoke, 3),
      CORVANE_SLOT(ICoreWebView2ExecuteScriptCompletedHandler::Invoke, 3),
      CORVANE_SLOT(ICoreWebView2ProcessFailedEventHandler::Invoke, 3),
      CORVANE_SLOT(ICoreWebView2ProcessFailedEventArgs::get_ProcessFailedKind, 3),
      CORVANE_SLOT(ICoreWebView2ContentLoadingEventHandler::Invoke, 3),
      CORVANE_SLOT(ICoreWebView2NewWindowRequestedEventHandler::Invoke, 3),
      CORVANE_SLOT(ICoreWebView2NewWindowRequestedEventArgs::get_Uri, 3),
      CORVANE_SLOT(ICoreWebView2NewWindowRequestedEventArgs::put_NewWindow, 4),
      CORVANE_SLOT(ICoreWebView2NewWindowRequestedEventArgs::get_NewWindow, 5),
      CORVANE_SLOT(ICoreWebView2NewWindowRequestedEventArgs::put_Handled, 6),
      CORVANE_SLOT(ICoreWebView2NewWindowRequestedEventArgs::get_Handled, 7),
      CORVANE_SLOT(ICoreWebView2NewWindowRequestedEventArgs::get_WindowFeatures, 10),
      CORVANE_SLOT(ICoreWebView2Deferral::Complete, 3),
      CORVANE_SLOT(ICoreWebView2AcceleratorKeyPressedEventHandler::Invoke, 3),
      CORVANE_SLOT(ICoreWebView2AcceleratorKeyPressedEventArgs::get_KeyEventKind, 3),
      CORVANE_SLOT(ICoreWebView2AcceleratorKeyPressedEventArgs::get_VirtualKey, 4),
      CORVANE_SLOT(ICoreWebView2AcceleratorKeyPressedEventArgs::put_Handled, 8),
      CORVANE_SLOT(ICoreWebView2WebMessageReceivedEventArgs2::TryGetWebMessageAsString, 5),
      CORVANE_SLOT(ICoreWebView2WebMessageReceivedEventArgs2::get_AdditionalObjects, 6),
      CORVANE_SLOT(ICoreWebView2ObjectCollectionView::get_Count, 3),
      CORVANE_SLOT(ICoreWebView2ObjectCollectionView::GetValueAtIndex, 4),
      CORVANE_SLOT(ICoreWebView2File::get_Path, 3),
      CORVANE_SLOT(ICoreWebView2NavigationStartingEventHandler::Invoke, 3),
      CORVANE_SLOT(ICoreWebView2NavigationStartingEventArgs::get_Uri, 3),
      CORVANE_SLOT(ICoreWebView2NavigationStartingEventArgs::put_Cancel, 8),
      CORVANE_SLOT(ICoreWebView2NavigationStartingEventArgs::get_NavigationId, 9),
      CORVANE_SLOT(ICoreWebView2NavigationCompletedEventHandler::Invoke, 3),
      CORVANE_SLOT(ICoreWebView2NavigationCompletedEventArgs::get_IsSuccess, 3),
      CORVANE_SLOT(ICoreWebView2NavigationCompletedEventArgs::get_WebErrorStatus, 4),
      CORVANE_SLOT(ICoreWebView2NavigationCompletedEventArgs2::get_HttpStatusCode, 6),
      CORVANE_SLOT(ICoreWebView2ContentLoadingEventArgs::get_IsErrorPage, 3),
      CORVANE_SLOT(ICoreWebView2ContentLoadingEventArgs::get_NavigationId, 4),
      CORVANE_SLOT(ICoreWebView2_4::add_DownloadStarting, 75),
      CORVANE_SLOT(ICoreWebView2DownloadStartingEventHandler::Invoke, 3),
      CORVANE_SLOT(ICoreWebView2DownloadStartingEventArgs::get_DownloadOperation, 3),
      CORVANE_SLOT(ICoreWebView2DownloadStartingEventArgs::put_Handled, 9),
      CORVANE_SLOT(ICoreWebView2DownloadStartingEventArgs::GetDeferral, 10),
      CORVANE_SLOT(ICoreWebView2_5::unusedSlot77, 77),
      CORVANE_SLOT(ICoreWebView2_9::unusedSlot96, 96),
      CORVANE_SLOT(ICoreWebView2_10::add_BasicAuthenticationRequested, 97),
      CORVANE_SLOT(ICoreWebView2_10::remove_BasicAuthenticationRequested, 98),
      CORVANE_SLOT(ICoreWebView2BasicAuthenticationRequestedEventHandler::Invoke, 3),
      CORVANE_SLOT(ICoreWebView2BasicAuthenticationRequestedEventArgs::get_Uri, 3),
      CORVANE_SLOT(ICoreWebView2BasicAuthenticationRequestedEventArgs::get_Response, 5),
      CORVANE_SLOT(ICoreWebView2BasicAuthenticationRequestedEventArgs::GetDeferral, 8),
      CORVANE_SLOT(ICoreWebView2BasicAuthenticationResponse::get_UserName, 3),
      CORVANE_SLOT(ICoreWebView2BasicAuthenticationResponse::put_Password, 6),
  };
  // EXPECT rather than ASSERT lets the loop go on. A run of neighbouring failures that are all off
  // by the same amount points to one missing or extra method just before the first of them.
  for (const SlotCase& c : cases) EXPECT_EQ(c.actual, c.expected) << c.method;
}

#undef CORVANE_SLOT

// The runtime fills this structure through a pointer the caller passes, so both sides must agree
// on its size: were ours smaller, the write would run past its end. The 24 bytes are six members
// of four bytes each, and a member left out or widened changes the sum.
TEST(Wv2Api, PhysicalKeyStatusHasTheRuntimesLayout) {
  EXPECT_EQ(sizeof(COREWEBVIEW2_PHYSICAL_KEY_STATUS), 24u);
}

// An interface is requested by its id, and an object compares all 128 bits, so one wrong digit
// makes QueryInterface answer E_NOINTERFACE although the vtable is right. Comparing text checks
// how the digits were split up in the header: the first three groups are numbers of 32, 16 and 16
// bits, while the last two groups are eight single bytes in order.
TEST(Wv2Api, IidsMatchTheirTextForm) {
  // The expected text needs the braces and capital letters that StringFromGUID2 writes, because
  // the comparison below is exact. Lower-case digits would fail even for an equal id.
  const std::pair<IID, const wchar_t*> cases[] = {
      {IID_ICoreWebView2Environment, L"{B96D755E-0319-4E92-A296-23436F46A1FC}"},
      {IID_ICoreWebView2EnvironmentOptions, L"{2FDE08A8-1E9A-4766-8C05-95A9CEB9D1C5}"},
      {IID_ICoreWebView2EnvironmentOptions7, L"{C48D539F-E39F-441C-AE68-1F66E570BDC5}"},
      {IID_ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler,
       L"{4E8A3389-C9D8-4BD2-B6B5-124FEE6CC14D}"},
      {IID_ICoreWebView2CreateCoreWebView2ControllerCompletedHandler,
       L"{6C4819F3-C9B7-4260-8127-C9F5BDE7F68C}"},
      {IID_ICoreWebView2Controller, L"{4D00C0D1-9434-4EB6-8078-8697A560334F}"},
      {IID_ICoreWebView2Controller2, L"{C979903E-D4CA-4228-92EB-47EE3FA96EAB}"},
      {IID_ICoreWebView2Controller3, L"{F9614724-5D2B-41DC-AEF7-73D62B51543B}"},
      {IID_ICoreWebView2Controller4, L"{97D418D5-A426-4E49-A151-E1A10F327D9E}"},
      {IID_ICoreWebView2, L"{76ECEACB-0462-4D94-AC83-423A6793775E}"},
      {IID_ICoreWebView2Settings, L"{E562E4F0-D7FA-43AC-8D71-C05150499F00}"},
      {IID_ICoreWebView2WebResourceRequestedEventHandler,
       L"{AB00B74C-15F1-4646-80E8-E76341D25D71}"},
      {IID_ICoreWebView2WebResourceRequestedEventArgs, L"{453E667F-12C7-49D4-BE6D-DDBE7956F57A}"},
      {IID_ICoreWebView2WebResourceRequest, L"{97055CD4-512C-4264-8B5F-E3F446CEA6A5}"},
      {IID_ICoreWebView2WebResourceResponse, L"{AAFCC94F-FA27-48FD-97DF-830EF75AAEC9}"},
      {IID_ICoreWebView2WebMessageReceivedEventHandler, L"{57213F19-00E6-49FA-8E07-898EA01ECBD2}"},
      {IID_ICoreWebView2WebMessageReceivedEventArgs, L"{0F99A40C-E962-4207-9E92-E3D542EFF849}"},
      {IID_ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler,
       L"{B99369F3-9B11-47B5-BC6F-8E7895FCEA17}"},
      {IID_ICoreWebView2ExecuteScriptCompletedHandler, L"{49511172-CC67-4BCA-9923-137112F4C4CC}"},
      {IID_ICoreWebView2ProcessFailedEventHandler, L"{79E0AEA4-990B-42D9-AA1D-0FCC2E5BC7F1}"},
      {IID_ICoreWebView2ProcessFailedEventArgs, L"{8155A9A4-1474-4A86-8CAE-151B0FA6B8CA}"},
      {IID_ICoreWebView2ContentLoadingEventHandler, L"{364471E7-F2BE-4910-BDBA-D72077D51C4B}"},
      {IID_ICoreWebView2AcceleratorKeyPressedEventHandler,
       L"{B29C7E28-FA79-41A8-8E44-65811C76DCB2}"},
      {IID_ICoreWebView2AcceleratorKeyPressedEventArgs, L"{9F760F8A-FB79-42BE-9990-7B56900FA9C7}"},
      {IID_ICoreWebView2NewWindowRequestedEventHandler, L"{D4C185FE-C81C-4989-97AF-2D3FA7AB5651}"},
      {IID_ICoreWebView2NewWindowRequestedEventArgs, L"{34ACB11C-FC37-4418-9132-F9C21D1EAFB9}"},
      {IID_ICoreWebView2Deferral, L"{C10E7F7B-B585-46F0-A623-8BEFBF3E4EE0}"},
      {IID_ICoreWebView2WebMessageReceivedEventArgs2, L"{06FC7AB7-C90C-4297-9389-33CA01CF6D5E}"},
      {IID_ICoreWebView2ObjectCollectionView, L"{0F36FD87-4F69-4415-98DA-888F89FB9A33}"},
      {IID_ICoreWebView2File, L"{F2C19559-6BC1-4583-A757-90021BE9AFEC}"},
      {IID_ICoreWebView2NavigationStartingEventHandler, L"{9ADBE429-F36D-432B-9DDC-F8881FBD76E3}"},
      {IID_ICoreWebView2NavigationStartingEventArgs, L"{5B495469-E119-438A-9B18-7604F25F2E49}"},
      {IID_ICoreWebView2NavigationCompletedEventHandler, L"{D33A35BF-1C49-4F98-93AB-006E0533FE1C}"},
      {IID_ICoreWebView2NavigationCompletedEventArgs, L"{30D68B7D-20D9-4752-A9CA-EC8448FBB5C1}"},
      {IID_ICoreWebView2NavigationCompletedEventArgs2, L"{FDF8B738-EE1E-4DB2-A329-8D7D7B74D792}"},
      {IID_ICoreWebView2ContentLoadingEventArgs, L"{0C8A1275-9B6B-4901-87AD-70DF25BAFA6E}"},
      {IID_ICoreWebView2DownloadStartingEventHandler, L"{EFEDC989-C396-41CA-83F7-07F845A55724}"},
      {IID_ICoreWebView2DownloadStartingEventArgs, L"{E99BBE21-43E9-4544-A732-282764EAFA60}"},
      {IID_ICoreWebView2_10, L"{B1690564-6F5A-4983-8E48-31D1143FECDB}"},
      {IID_ICoreWebView2BasicAuthenticationRequestedEventHandler,
       L"{58B4D6C2-18D4-497E-B39B-9A96533FA278}"},
      {IID_ICoreWebView2BasicAuthenticationRequestedEventArgs,
       L"{EF05516F-D897-4F9E-B672-D8E2307A3FB0}"},
      {IID_ICoreWebView2BasicAuthenticationResponse, L"{07023F7D-2D77-4D67-9040-6E7D428C6A40}"},
  };
  for (const auto& [iid, expected] : cases) {
    // The text form has 38 characters with its braces, 39 with the terminator, so 40 is enough.
    wchar_t text[40];
    // The function returns 0 when the buffer is too small and then leaves no usable text, so the
    // test stops here instead of comparing it.
    ASSERT_GT(StringFromGUID2(iid, text, 40), 0);
    // Compares the characters, not the two pointers. A failure prints both texts, and the expected
    // one identifies the row.
    EXPECT_STREQ(text, expected);
  }
}

}  // namespace
