// The shell's permission question, and the list of kept answers, as task dialogs owned by the
// window, so that it stays on top
// of it. The dialog runs its own message loop, which goes on dispatching every window's messages
// (the engine's events, the shell's posted tasks, the window's own); and the window is enabled
// again as soon as the dialog stands, so the page keeps taking the user's input too. Block is the
// default button, so Enter never allows; Alt+A allows, Alt+B blocks, Escape and the close button
// leave the question unanswered.
// The backend header brings <windows.h>, which the other system headers need first.
#include "platform/win32/win32_backend.hpp"

#include <commctrl.h>

#include <string>
#include <vector>

#include "os/wide_text.hpp"
#include "support/log.hpp"

namespace corvane {
namespace {

constexpr int kAllowButton = 100;
constexpr int kBlockButton = 101;
constexpr int kForgetButton = 102;
constexpr int kFirstEntry = 200;

struct OpenQuestion {
  std::weak_ptr<Win32WindowState> state;
  HWND owner;
};

HRESULT CALLBACK onQuestionEvent(HWND dialog, UINT notification, WPARAM, LPARAM, LONG_PTR data) {
  auto* open = reinterpret_cast<OpenQuestion*>(data);
  const auto state = open->state.lock();
  if (notification == TDN_CREATED) {
    if (state) state->permissionDialog = dialog;
    // Owned, and so on top, but not modal: the window takes its input while the question waits.
    EnableWindow(open->owner, TRUE);
  } else if (notification == TDN_DESTROYED && state && state->permissionDialog == dialog) {
    state->permissionDialog = nullptr;
  }
  return S_OK;
}

void runQuestion(const std::weak_ptr<Win32WindowState>& weak, const PermissionPrompt& prompt,
                 const PermissionAnswered& answered) {
  const auto state = weak.lock();
  if (!state || !state->window || !state->permissionAsked) return answered(std::nullopt);
  const std::wstring title = widen(prompt.title);
  const std::wstring question = widen(prompt.question);
  const std::wstring detail = widen(prompt.detail);
  const std::wstring allow = L"&" + widen(prompt.allowLabel);
  const std::wstring block = L"&" + widen(prompt.blockLabel);
  const TASKDIALOG_BUTTON buttons[] = {{kAllowButton, allow.c_str()},
                                       {kBlockButton, block.c_str()}};
  OpenQuestion open{weak, state->window};
  TASKDIALOGCONFIG config{};
  config.cbSize = sizeof config;
  config.hwndParent = state->window;
  config.dwFlags = TDF_ALLOW_DIALOG_CANCELLATION | TDF_POSITION_RELATIVE_TO_WINDOW;
  config.pszWindowTitle = title.c_str();
  config.pszMainInstruction = question.c_str();
  config.pszContent = detail.c_str();
  config.cButtons = 2;
  config.pButtons = buttons;
  config.nDefaultButton = kBlockButton;
  config.pfCallback = onQuestionEvent;
  config.lpCallbackData = reinterpret_cast<LONG_PTR>(&open);
  int pressed = 0;
  const HRESULT shown = TaskDialogIndirect(&config, &pressed, nullptr, nullptr);
  if (const auto still = weak.lock()) {
    still->permissionAsked = false;
    still->permissionDialog = nullptr;
  }
  if (FAILED(shown))
    logLine("the permission question could not be shown (" + describeHresult(shown) + ")");
  if (pressed == kAllowButton) return answered(true);
  if (pressed == kBlockButton) return answered(false);
  answered(std::nullopt);
}

}  // namespace

Result<void> Win32Backend::doAskPermission(const std::shared_ptr<BackendWindow>& window,
                                           const PermissionPrompt& prompt,
                                           PermissionAnswered answered) {
  const auto state = win32Window(window);
  if (state->permissionAsked) return makeError("the window already shows a question");
  state->permissionAsked = true;
  // The dialog's own loop runs from a posted task, so that this returns at once.
  std::weak_ptr<Win32WindowState> weak = state;
  postToUi([weak, prompt, answered = std::move(answered)] { runQuestion(weak, prompt, answered); });
  return {};
}

void Win32Backend::doWithdrawPermissionPrompt(const std::shared_ptr<BackendWindow>& window) {
  const auto state = win32Window(window);
  // Not shown yet: it never will be.
  state->permissionAsked = false;
  // Ended as a dialog is, from its own thread: its loop returns with no button of the question's.
  if (state->permissionDialog) EndDialog(state->permissionDialog, IDCANCEL);
}

namespace {

HRESULT CALLBACK onListEvent(HWND, UINT notification, WPARAM, LPARAM, LONG_PTR data) {
  // Owned, and so on top, but not modal.
  if (notification == TDN_CREATED) EnableWindow(reinterpret_cast<HWND>(data), TRUE);
  return S_OK;
}

// One answer chosen with the radio buttons is forgotten per showing: the task dialog cannot take
// a row away while it stands.
void runSitePermissions(const std::weak_ptr<Win32WindowState>& weak, const SitePermissionList& list,
                        const SitePermissionForgotten& forgotten) {
  const auto state = weak.lock();
  if (!state || !state->window) return;
  const std::wstring title = widen(list.title);
  const std::wstring heading = widen(list.entries.empty() ? list.emptyText : list.heading);
  const std::wstring forget = L"&" + widen(list.forgetLabel);
  std::vector<std::wstring> texts;
  for (const std::string& entry : list.entries) texts.push_back(widen(entry));
  std::vector<TASKDIALOG_BUTTON> radios;
  for (std::size_t i = 0; i < texts.size(); ++i)
    radios.push_back({kFirstEntry + static_cast<int>(i), texts[i].c_str()});
  const TASKDIALOG_BUTTON buttons[] = {{kForgetButton, forget.c_str()}};
  TASKDIALOGCONFIG config{};
  config.cbSize = sizeof config;
  config.hwndParent = state->window;
  config.dwFlags = TDF_ALLOW_DIALOG_CANCELLATION | TDF_POSITION_RELATIVE_TO_WINDOW;
  config.dwCommonButtons = TDCBF_CLOSE_BUTTON;
  config.pszWindowTitle = title.c_str();
  config.pszMainInstruction = heading.c_str();
  if (!radios.empty()) {
    config.cButtons = 1;
    config.pButtons = buttons;
    config.cRadioButtons = static_cast<UINT>(radios.size());
    config.pRadioButtons = radios.data();
    config.nDefaultRadioButton = kFirstEntry;
  }
  config.nDefaultButton = IDCLOSE;
  config.pfCallback = onListEvent;
  config.lpCallbackData = reinterpret_cast<LONG_PTR>(state->window);
  int pressed = 0;
  int chosen = 0;
  if (const HRESULT shown = TaskDialogIndirect(&config, &pressed, &chosen, nullptr);
      FAILED(shown)) {
    logLine("the site permissions could not be shown (" + describeHresult(shown) + ")");
    return;
  }
  if (pressed == kForgetButton && chosen >= kFirstEntry &&
      chosen - kFirstEntry < static_cast<int>(texts.size()))
    forgotten(static_cast<std::size_t>(chosen - kFirstEntry));
}

}  // namespace

Result<void> Win32Backend::doShowSitePermissions(const std::shared_ptr<BackendWindow>& window,
                                                 const SitePermissionList& list,
                                                 SitePermissionForgotten forgotten) {
  std::weak_ptr<Win32WindowState> weak = win32Window(window);
  postToUi([weak, list, forgotten = std::move(forgotten)] {
    runSitePermissions(weak, list, forgotten);
  });
  return {};
}

}  // namespace corvane
