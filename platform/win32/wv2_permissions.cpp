// The engine's permission requests of the kinds the shell asks about go to the shell, which
// decides (asking the user where it must); the state it sets follows the answer. The engine keeps
// no answer in its profile (SavesInProfile off), so the shell's remembered answers are the only
// ones and a taken-back answer is asked again. Requests of other kinds keep the engine's default.
// Notifications, once allowed, are shown by the engine's own notification UI: the program does
// not take NotificationReceived.
#include "os/wide_text.hpp"
#include "platform/win32/win32_backend.hpp"
#include "platform/win32/wv2_runtime/com_handler.hpp"
#include "platform/win32/wv2_runtime/wv2_permission_api.hpp"

namespace corvane {
namespace {

std::optional<PermissionKind> kindOf(COREWEBVIEW2_PERMISSION_KIND kind) {
  switch (kind) {
    case COREWEBVIEW2_PERMISSION_KIND_NOTIFICATIONS:
      return PermissionKind::Notifications;
    case COREWEBVIEW2_PERMISSION_KIND_GEOLOCATION:
      return PermissionKind::Location;
    case COREWEBVIEW2_PERMISSION_KIND_CAMERA:
      return PermissionKind::Camera;
    case COREWEBVIEW2_PERMISSION_KIND_MICROPHONE:
      return PermissionKind::Microphone;
    case COREWEBVIEW2_PERMISSION_KIND_CLIPBOARD_READ:
      return PermissionKind::ClipboardRead;
    default:
      return std::nullopt;
  }
}

void onPermissionRequested(const std::weak_ptr<Win32WindowState>& weak,
                           ICoreWebView2PermissionRequestedEventArgs* args) {
  auto state = weak.lock();
  COREWEBVIEW2_PERMISSION_KIND engineKind{};
  if (!state || !args || FAILED(args->get_PermissionKind(&engineKind))) return;
  const auto kind = kindOf(engineKind);
  if (!kind || !state->callbacks.onPermissionRequest) return;
  ComPtr<ICoreWebView2PermissionRequestedEventArgs3> withProfile;
  if (SUCCEEDED(args->QueryInterface(IID_ICoreWebView2PermissionRequestedEventArgs3,
                                     reinterpret_cast<void**>(withProfile.put()))) &&
      withProfile)
    withProfile->put_SavesInProfile(FALSE);
  LPWSTR uri = nullptr;
  PermissionRequest request{SUCCEEDED(args->get_Uri(&uri)) ? takeCoTaskString(uri) : "", {*kind}};
  ComPtr<ICoreWebView2Deferral> deferral;
  if (FAILED(args->GetDeferral(deferral.put())) || !deferral) {
    // Without a deferral there is no later: refused now, as a page that may not ask is.
    args->put_State(COREWEBVIEW2_PERMISSION_STATE_DENY);
    return;
  }
  auto held = ComPtr<ICoreWebView2PermissionRequestedEventArgs>::share(args);
  PermissionDecided decided = [held, deferral](bool allowed) {
    held->put_State(allowed ? COREWEBVIEW2_PERMISSION_STATE_ALLOW
                            : COREWEBVIEW2_PERMISSION_STATE_DENY);
    deferral->Complete();
  };
  // Decided from a posted task, never inside the engine's call: the question may be put to the
  // user meanwhile.
  state->backend->postToUi([weak, request = std::move(request), decided = std::move(decided)] {
    const auto state = weak.lock();
    if (!state || !state->window) return decided(false);
    state->callbacks.onPermissionRequest(request, decided);
  });
}

}  // namespace

Result<void> listenForPermissions(const std::shared_ptr<Win32WindowState>& state) {
  std::weak_ptr<Win32WindowState> weak = state;
  auto handler = makeHandler<ICoreWebView2PermissionRequestedEventHandler>(
      IID_ICoreWebView2PermissionRequestedEventHandler,
      [weak](ICoreWebView2*, ICoreWebView2PermissionRequestedEventArgs* args) {
        onPermissionRequested(weak, args);
      });
  EventRegistrationToken token{};
  const HRESULT hr = state->webView->add_PermissionRequested(handler.get(), &token);
  if (FAILED(hr))
    return makeError("the web view's permission requests could not be watched (" +
                     describeHresult(hr) + ")");
  return {};
}

}  // namespace corvane
