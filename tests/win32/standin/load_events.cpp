/*
 * Answers the program's questions about three events with fixed or constructor-given values, and
 * journals what it tries to do to a download or a sign-in. The setters only write to the journal:
 * what they receive is not stored, so the getters keep giving the same answer. The methods that
 * would hand out another object record the call and return E_NOTIMPL.
 */
#include "load_events.hpp"

#include <utility>

#include "journal.hpp"
#include "out_text.hpp"

namespace corvane::standin {

FakeContentLoadingEventArgs::FakeContentLoadingEventArgs(UINT64 id, bool errorPage)
    : FakeObject({IID_ICoreWebView2ContentLoadingEventArgs}), id_(id), errorPage_(errorPage) {}

HRESULT FakeContentLoadingEventArgs::get_IsErrorPage(BOOL* value) {
  return valueOut(errorPage_ ? TRUE : FALSE, value);
}
// Reports the id given at construction, not the view's current one, so a later navigation does not
// change this event.
HRESULT FakeContentLoadingEventArgs::get_NavigationId(UINT64* value) {
  return valueOut(id_, value);
}

FakeDownloadStartingEventArgs::FakeDownloadStartingEventArgs()
    : FakeObject({IID_ICoreWebView2DownloadStartingEventArgs}) {}

HRESULT FakeDownloadStartingEventArgs::get_DownloadOperation(ICoreWebView2DownloadOperation**) {
  // The out pointer is left unwritten, so a caller must check the HRESULT before using it.
  record("downloadTouched", {{"what", "DownloadOperation"}});
  return E_NOTIMPL;
}
HRESULT FakeDownloadStartingEventArgs::get_Cancel(BOOL* cancel) { return valueOut(FALSE, cancel); }
HRESULT FakeDownloadStartingEventArgs::put_Cancel(BOOL cancel) {
  // BOOL is an int: the comparison turns any non-zero value, such as 2, into JSON true rather than
  // a number.
  record("downloadTouched", {{"what", "Cancel"}, {"value", cancel != FALSE}});
  return S_OK;
}
HRESULT FakeDownloadStartingEventArgs::get_ResultFilePath(LPWSTR* path) {
  return copyOut(std::wstring(L"C:\\users\\standin\\Downloads\\report.csv"), path);
}
HRESULT FakeDownloadStartingEventArgs::put_ResultFilePath(LPCWSTR path) {
  // textOf turns a null path into JSON null, so the call still gets its line.
  record("downloadTouched", {{"what", "ResultFilePath"}, {"value", textOf(path)}});
  return S_OK;
}
HRESULT FakeDownloadStartingEventArgs::get_Handled(BOOL* handled) {
  return valueOut(FALSE, handled);
}
HRESULT FakeDownloadStartingEventArgs::put_Handled(BOOL handled) {
  record("downloadTouched", {{"what", "Handled"}, {"value", handled != FALSE}});
  return S_OK;
}
HRESULT FakeDownloadStartingEventArgs::GetDeferral(ICoreWebView2Deferral**) {
  record("downloadTouched", {{"what", "Deferral"}});
  return E_NOTIMPL;
}

FakeBasicAuthenticationRequestedEventArgs::FakeBasicAuthenticationRequestedEventArgs(
    std::wstring uri)
    : FakeObject({IID_ICoreWebView2BasicAuthenticationRequestedEventArgs}), uri_(std::move(uri)) {}

HRESULT FakeBasicAuthenticationRequestedEventArgs::get_Uri(LPWSTR* value) {
  return copyOut(uri_, value);
}
HRESULT FakeBasicAuthenticationRequestedEventArgs::get_Challenge(LPWSTR* challenge) {
  return copyOut(std::wstring(L"Basic realm=\"Corvane stand-in\""), challenge);
}
HRESULT FakeBasicAuthenticationRequestedEventArgs::get_Response(
    ICoreWebView2BasicAuthenticationResponse**) {
  // Asking for the response object counts as touching the sign-in even though the call fails.
  record("signInTouched", {{"what", "Response"}});
  return E_NOTIMPL;
}
HRESULT FakeBasicAuthenticationRequestedEventArgs::get_Cancel(BOOL* cancel) {
  return valueOut(FALSE, cancel);
}
HRESULT FakeBasicAuthenticationRequestedEventArgs::put_Cancel(BOOL cancel) {
  record("signInTouched", {{"what", "Cancel"}, {"value", cancel != FALSE}});
  return S_OK;
}
HRESULT FakeBasicAuthenticationRequestedEventArgs::GetDeferral(ICoreWebView2Deferral**) {
  record("signInTouched", {{"what", "Deferral"}});
  return E_NOTIMPL;
}

}  // namespace corvane::standin
