// The runtime DLL's exports, as the program's loader finds them with GetProcAddress.

// <windows.h> must come first: the other system headers build on its types.
#include <windows.h>

#include <objbase.h>

#include <string>

#include "fake_environment.hpp"
#include "fake_object.hpp"
#include "journal.hpp"
#include "later.hpp"
#include "plan.hpp"

namespace corvane::standin {
namespace {

// Takes the getter as a member pointer, so the string options share one path for errors and
// freeing. A failed getter gives its HRESULT as an unsigned number in place of the text: E_FAIL
// shows as 2147500037, not as a negative value.
Event optionText(ICoreWebView2EnvironmentOptions* options,
                 HRESULT (STDMETHODCALLTYPE ICoreWebView2EnvironmentOptions::*getter)(LPWSTR*)) {
  LPWSTR value = nullptr;
  const HRESULT result = (options->*getter)(&value);
  if (FAILED(result)) return {{"error", static_cast<unsigned long>(result)}};
  Event text = textOf(value);
  // The getter hands over a COM-allocated string that the caller must free, and only after textOf
  // has read it. CoTaskMemFree accepts null, so an option left unset needs no check.
  CoTaskMemFree(value);
  return text;
}

// The runtime reads the options during the call, through the interface it asks for.
Event describeOptions(IUnknown* options) {
  // A null value tells "no options passed" apart from an object that refuses the interface.
  if (options == nullptr) return nullptr;
  ICoreWebView2EnvironmentOptions* typed = nullptr;
  if (FAILED(options->QueryInterface(IID_ICoreWebView2EnvironmentOptions,
                                     reinterpret_cast<void**>(&typed))) ||
      typed == nullptr)
    return {{"queryInterface", "failed"}};
  using Options = ICoreWebView2EnvironmentOptions;
  Event description = {
      {"additionalBrowserArguments", optionText(typed, &Options::get_AdditionalBrowserArguments)},
      {"language", optionText(typed, &Options::get_Language)},
      {"targetCompatibleBrowserVersion",
       optionText(typed, &Options::get_TargetCompatibleBrowserVersion)}};
  // Balances the reference QueryInterface added, so it must follow the last getter call.
  typed->Release();
  return description;
}

// Looks the module up by the address of this very function, which gives the DLL's path and not
// that of the program that loaded it. The lookup leaves the module's reference count alone, so
// there is nothing to free.
std::string ownPath() {
  HMODULE self = nullptr;
  GetModuleHandleExW(
      GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
      reinterpret_cast<LPCWSTR>(&ownPath), &self);
  wchar_t path[MAX_PATH] = L"";
  GetModuleFileNameW(self, path, MAX_PATH);
  return textOf(path).get<std::string>();
}

// The runtime's objects need a single-threaded apartment, and fail as the runtime does without.
HRESULT apartmentError(Event& apartment) {
  APTTYPE type{};
  APTTYPEQUALIFIER qualifier{};
  if (FAILED(CoGetApartmentType(&type, &qualifier))) {
    apartment = "none";
    return CO_E_NOTINITIALIZED;
  }
  // A main STA is an STA too, so both pass; a multithreaded apartment is "other" and gets
  // RPC_E_CHANGED_MODE.
  apartment = type == APTTYPE_STA || type == APTTYPE_MAINSTA ? "sta" : "other";
  return type == APTTYPE_STA || type == APTTYPE_MAINSTA ? S_OK : RPC_E_CHANGED_MODE;
}

}  // namespace

std::atomic<long>& liveObjects() {
  static std::atomic<long> count{0};
  return count;
}

}  // namespace corvane::standin

using namespace corvane::standin;

// The journal entry comes before the null and apartment checks, so refused calls are recorded too.
extern "C" __declspec(dllexport) HRESULT STDAPICALLTYPE CreateWebViewEnvironmentWithOptionsInternal(
    bool checkRunningInstance, int runtimeType, PCWSTR userDataFolder, IUnknown* environmentOptions,
    ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler) {
  adoptUiThread();
  Event apartment;
  const HRESULT refused = apartmentError(apartment);
  record("createEnvironment",
         {{"checkRunningInstance", checkRunningInstance},
          {"runtimeType", runtimeType},
          {"userDataFolder", textOf(userDataFolder)},
          {"options", describeOptions(environmentOptions)},
          {"dll", ownPath()},
          {"apartment", apartment},
          {"willFailWith", static_cast<unsigned long>(plan().environmentError)}});
  if (handler == nullptr) return E_POINTER;
  if (FAILED(refused)) return refused;
  // The queued completion captures this reference, which keeps the handler alive even if the
  // caller releases its own on return.
  auto done =
      corvane::ComPtr<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler>::share(handler);
  const HRESULT error = plan().environmentError;
  corvane::ComPtr<FakeEnvironment> environment;
  if (SUCCEEDED(error))
    environment = corvane::ComPtr<FakeEnvironment>::adopt(new FakeEnvironment());
  // A planned failure still returns S_OK from the export; the handler gets the error with a null
  // environment.
  later(0, [done, error, environment] {
    record("environmentCompleted", {{"error", static_cast<unsigned long>(error)}});
    done->Invoke(error, environment.get());
  });
  return S_OK;
}

// One live object is enough to answer S_FALSE and keep the DLL loaded.
extern "C" __declspec(dllexport) HRESULT STDAPICALLTYPE DllCanUnloadNow() {
  const long live = liveObjects().load();
  record("dllCanUnloadNow", {{"liveObjects", live}});
  return live == 0 ? S_OK : S_FALSE;
}
