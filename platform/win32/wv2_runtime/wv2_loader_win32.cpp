#include "platform/win32/wv2_runtime/wv2_loader.hpp"

#include <objbase.h>

#include <cstring>
#include <variant>

#include "os/com_ptr_win32.hpp"
#include "os/system_export_win32.hpp"
#include "platform/win32/wv2_runtime/wv2_loader_system_win32.hpp"
#include "windows_rules/loader_rules.hpp"

namespace corvane::wv2 {
namespace {

// A WebView2Loader.dll placed beside the program, if there is one and it has both exports.
struct LoaderDll {
  GetAvailableBrowserVersionFn getAvailableBrowserVersionString = nullptr;
  CreateEnvironmentWithOptionsFn createEnvironmentWithOptions = nullptr;
};

std::optional<LoaderDll> findLoaderDll() {
  const std::wstring path = Win32LoaderSystem().exeFolder() + L"\\WebView2Loader.dll";
  if (!Win32LoaderSystem().fileExists(path)) return std::nullopt;
  // By full path only: a bare name would let the current folder or PATH supply the DLL.
  HMODULE module = LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  if (module == nullptr) return std::nullopt;
  LoaderDll dll{
      exportOf<GetAvailableBrowserVersionFn>(module,
                                             "GetAvailableCoreWebView2BrowserVersionString"),
      exportOf<CreateEnvironmentWithOptionsFn>(module, "CreateCoreWebView2EnvironmentWithOptions")};
  if (dll.getAvailableBrowserVersionString == nullptr ||
      dll.createEnvironmentWithOptions == nullptr) {
    // Not a loader after all; the built-in one does the work.
    FreeLibrary(module);
    return std::nullopt;
  }
  return dll;  // kept loaded for the life of the process
}

// Looked for once: the program's folder does not change while it runs.
const std::optional<LoaderDll>& loaderDll() {
  static const std::optional<LoaderDll> dll = findLoaderDll();
  return dll;
}

std::wstring textOrEmpty(PCWSTR text) { return text != nullptr ? std::wstring(text) : L""; }

// The program's channel choices, when its options carry them.
void readChannelOptions(ICoreWebView2EnvironmentOptions* options, LoaderRequest& request) {
  if (options == nullptr) return;
  const auto channels =
      ComPtr<ICoreWebView2EnvironmentOptions>::share(options)
          .query<ICoreWebView2EnvironmentOptions7>(IID_ICoreWebView2EnvironmentOptions7);
  if (!channels) return;
  COREWEBVIEW2_CHANNEL_SEARCH_KIND kind = COREWEBVIEW2_CHANNEL_SEARCH_KIND_MOST_STABLE;
  if (SUCCEEDED(channels->get_ChannelSearchKind(&kind)))
    request.channelSearchKind = kind == COREWEBVIEW2_CHANNEL_SEARCH_KIND_LEAST_STABLE
                                    ? ChannelSearchKind::LeastStable
                                    : ChannelSearchKind::MostStable;
  COREWEBVIEW2_RELEASE_CHANNELS mask = COREWEBVIEW2_RELEASE_CHANNELS_NONE;
  if (SUCCEEDED(channels->get_ReleaseChannels(&mask)))
    request.releaseChannels = static_cast<std::uint32_t>(mask) & kAllReleaseChannels;
}

HRESULT coTaskCopy(const std::wstring& text, LPWSTR* out) {
  const std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
  auto* copy = static_cast<LPWSTR>(CoTaskMemAlloc(bytes));
  if (copy == nullptr) return E_OUTOFMEMORY;
  std::memcpy(copy, text.c_str(), bytes);
  *out = copy;
  return S_OK;
}

HRESULT builtInVersionString(PCWSTR browserExecutableFolder, LPWSTR* versionInfo) {
  LoaderRequest request;
  request.browserExecutableFolder = textOrEmpty(browserExecutableFolder);
  const RuntimeResolution resolution = resolveRuntime(Win32LoaderSystem(), request);
  if (const auto* failure = std::get_if<LoaderFailure>(&resolution))
    return static_cast<HRESULT>(failure->hresult);
  return coTaskCopy(std::get<RuntimeChoice>(resolution).versionText, versionInfo);
}

HRESULT builtInCreate(PCWSTR browserExecutableFolder, PCWSTR userDataFolder,
                      ICoreWebView2EnvironmentOptions* options,
                      ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler) {
  LoaderRequest request;
  request.browserExecutableFolder = textOrEmpty(browserExecutableFolder);
  if (userDataFolder != nullptr) request.userDataFolder = userDataFolder;
  readChannelOptions(options, request);
  const RuntimeResolution resolution = resolveRuntime(Win32LoaderSystem(), request);
  if (const auto* failure = std::get_if<LoaderFailure>(&resolution))
    return static_cast<HRESULT>(failure->hresult);
  const RuntimeChoice& runtime = std::get<RuntimeChoice>(resolution);

  // Kept loaded for the life of the process: the environment and everything made from it run
  // in this DLL, and nothing tells us reliably when the last of them is gone.
  HMODULE module = LoadLibraryExW(runtime.dllPath.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  if (module == nullptr) return HRESULT_FROM_WIN32(GetLastError());
  const auto create = exportOf<CreateWebViewEnvironmentWithOptionsInternalFn>(
      module, "CreateWebViewEnvironmentWithOptionsInternal");
  if (create == nullptr) return HRESULT_FROM_WIN32(GetLastError());
  return create(true, runtime.runtimeType,
                runtime.userDataFolder ? runtime.userDataFolder->c_str() : nullptr, options,
                handler);
}

}  // namespace

HRESULT getAvailableBrowserVersionString(PCWSTR browserExecutableFolder, LPWSTR* versionInfo) {
  if (versionInfo == nullptr) return E_POINTER;
  *versionInfo = nullptr;
  const HRESULT hr = loaderDll() ? loaderDll()->getAvailableBrowserVersionString(
                                       browserExecutableFolder, versionInfo)
                                 : builtInVersionString(browserExecutableFolder, versionInfo);
  // Whatever a failing loader left there is not the caller's to free.
  if (FAILED(hr)) *versionInfo = nullptr;
  return hr;
}

HRESULT createEnvironmentWithOptions(
    PCWSTR browserExecutableFolder, PCWSTR userDataFolder, ICoreWebView2EnvironmentOptions* options,
    ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler) {
  if (handler == nullptr) return E_POINTER;
  if (loaderDll())
    return loaderDll()->createEnvironmentWithOptions(browserExecutableFolder, userDataFolder,
                                                     options, handler);
  return builtInCreate(browserExecutableFolder, userDataFolder, options, handler);
}

}  // namespace corvane::wv2
