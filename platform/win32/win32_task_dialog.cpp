// The dialog shown when no WebView2 Runtime is available to this user. Its link opens the
// download page with the default handler and leaves the dialog open.
// The backend header brings <windows.h>, which the other system headers need first.
#include "platform/win32/win32_backend.hpp"

#include <commctrl.h>
#include <shellapi.h>

#include "os/wide_text.hpp"
#include "support/log.hpp"
#include "windows_rules/missing_runtime.hpp"

namespace corvane {
namespace {

HRESULT CALLBACK onDialogEvent(HWND, UINT notification, WPARAM, LPARAM lParam, LONG_PTR) {
  if (notification == TDN_HYPERLINK_CLICKED) {
    SHELLEXECUTEINFOW open{};
    open.cbSize = sizeof open;
    open.fMask = SEE_MASK_NOASYNC;
    open.lpVerb = nullptr;  // the default action for the address
    open.lpFile = reinterpret_cast<LPCWSTR>(lParam);
    open.nShow = SW_SHOWNORMAL;
    ShellExecuteExW(&open);
  }
  return S_OK;  // never closes the dialog by itself
}

}  // namespace

void showMissingRuntimeDialog() {
  // The task dialog lives in version 6 of the common controls, which the manifest selects.
  const std::wstring title = widen(kMissingRuntimeTitle);
  const std::wstring text = widen(missingRuntimeText());
  TASKDIALOGCONFIG config{};
  config.cbSize = sizeof config;
  config.hwndParent = nullptr;
  config.dwFlags = TDF_ENABLE_HYPERLINKS | TDF_ALLOW_DIALOG_CANCELLATION;
  config.dwCommonButtons = TDCBF_OK_BUTTON;
  config.pszWindowTitle = title.c_str();
  config.pszMainIcon = TD_ERROR_ICON;
  config.pszContent = text.c_str();
  config.pfCallback = onDialogEvent;
  if (const HRESULT shown = TaskDialogIndirect(&config, nullptr, nullptr, nullptr); FAILED(shown))
    logLine("the missing-runtime dialog could not be shown (" + describeHresult(shown) + ")");
}

}  // namespace corvane
