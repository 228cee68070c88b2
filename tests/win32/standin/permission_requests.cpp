/*
 * Carries one permission request to the program's handlers and the decision back: the setters
 * store the values, and the raiser reads them through the plain accessors. The callback given to
 * whenDecided() runs from here only through a deferral; when deferred() is still false after the
 * handlers return, going on is up to the raiser.
 */
#include "permission_requests.hpp"

#include "journal.hpp"
#include "out_text.hpp"
#include "web_resources.hpp"

namespace corvane::standin {

FakePermissionRequestedEventArgs::FakePermissionRequestedEventArgs(
    std::wstring uri, COREWEBVIEW2_PERMISSION_KIND kind)
    : FakeObject({IID_ICoreWebView2PermissionRequestedEventArgs3,
                  IID_ICoreWebView2PermissionRequestedEventArgs2,
                  IID_ICoreWebView2PermissionRequestedEventArgs}),
      uri_(std::move(uri)),
      kind_(kind) {}

void FakePermissionRequestedEventArgs::whenDecided(std::function<void()> done) {
  decided_ = std::move(done);
}

HRESULT FakePermissionRequestedEventArgs::get_Uri(LPWSTR* uri) { return copyOut(uri_, uri); }

HRESULT FakePermissionRequestedEventArgs::get_PermissionKind(COREWEBVIEW2_PERMISSION_KIND* kind) {
  return valueOut(kind_, kind);
}

HRESULT FakePermissionRequestedEventArgs::get_IsUserInitiated(BOOL* isUserInitiated) {
  return valueOut(TRUE, isUserInitiated);
}

HRESULT FakePermissionRequestedEventArgs::get_State(COREWEBVIEW2_PERMISSION_STATE* state) {
  return valueOut(state_, state);
}

HRESULT FakePermissionRequestedEventArgs::put_State(COREWEBVIEW2_PERMISSION_STATE state) {
  state_ = state;
  return S_OK;
}

HRESULT FakePermissionRequestedEventArgs::GetDeferral(ICoreWebView2Deferral** deferral) {
  if (deferral == nullptr) return E_POINTER;
  deferred_ = true;
  // The closure shares ownership, so the request stays alive until the deferral is done with, even
  // if the raiser has let go of it.
  auto self = ComPtr<FakePermissionRequestedEventArgs>::share(this);
  *deferral = new FakeDeferral([self] {
    // Emptied before the call, so a second completion, or one from inside the callback, finds
    // nothing to run.
    if (self->decided_) std::exchange(self->decided_, nullptr)();
  });
  return S_OK;
}

HRESULT FakePermissionRequestedEventArgs::get_Handled(BOOL* value) {
  return valueOut(handled_, value);
}

HRESULT FakePermissionRequestedEventArgs::put_Handled(BOOL value) {
  handled_ = value;
  return S_OK;
}

HRESULT FakePermissionRequestedEventArgs::get_SavesInProfile(BOOL* value) {
  return valueOut(savesInProfile_, value);
}

HRESULT FakePermissionRequestedEventArgs::put_SavesInProfile(BOOL value) {
  savesInProfile_ = value;
  return S_OK;
}

}  // namespace corvane::standin
