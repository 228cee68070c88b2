#pragma once
// A page's permission request as the runtime raises it (PermissionRequested), with the state the
// program sets and the deferral it may take.

#include <functional>
#include <string>

#include "fake_object.hpp"
#include "platform/win32/wv2_runtime/wv2_permission_api.hpp"

namespace corvane::standin {

class FakePermissionRequestedEventArgs final
    : public FakeObject<ICoreWebView2PermissionRequestedEventArgs3> {
 public:
  FakePermissionRequestedEventArgs(std::wstring uri, COREWEBVIEW2_PERMISSION_KIND kind);

  // Called once the program is done with the request: after its handlers returned without a
  // deferral, or when it completed the deferral it took.
  void whenDecided(std::function<void()> done);
  bool deferred() const { return deferred_; }
  COREWEBVIEW2_PERMISSION_STATE state() const { return state_; }
  BOOL savesInProfile() const { return savesInProfile_; }

  HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) override;
  HRESULT STDMETHODCALLTYPE get_PermissionKind(COREWEBVIEW2_PERMISSION_KIND* kind) override;
  HRESULT STDMETHODCALLTYPE get_IsUserInitiated(BOOL* isUserInitiated) override;
  HRESULT STDMETHODCALLTYPE get_State(COREWEBVIEW2_PERMISSION_STATE* state) override;
  HRESULT STDMETHODCALLTYPE put_State(COREWEBVIEW2_PERMISSION_STATE state) override;
  HRESULT STDMETHODCALLTYPE GetDeferral(ICoreWebView2Deferral** deferral) override;
  HRESULT STDMETHODCALLTYPE get_Handled(BOOL* value) override;
  HRESULT STDMETHODCALLTYPE put_Handled(BOOL value) override;
  HRESULT STDMETHODCALLTYPE get_SavesInProfile(BOOL* value) override;
  HRESULT STDMETHODCALLTYPE put_SavesInProfile(BOOL value) override;

 private:
  std::wstring uri_;
  COREWEBVIEW2_PERMISSION_KIND kind_;
  COREWEBVIEW2_PERMISSION_STATE state_ = COREWEBVIEW2_PERMISSION_STATE_DEFAULT;
  BOOL handled_ = FALSE;
  BOOL savesInProfile_ = TRUE;  // the runtime's default
  bool deferred_ = false;
  std::function<void()> decided_;
};

}  // namespace corvane::standin
