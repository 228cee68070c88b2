#pragma once
// Which WebView2 runtime this process uses, decided from the program's request and what the
// machine holds (read through LoaderSystem). Portable: the Windows half only supplies the reads
// and loads the chosen DLL.
//
// Where the available facts are uncertain or conflicting, these readings were chosen, each the
// one least likely to load a runtime nobody asked for or to hide one that is there:
// - Installed runtimes: per channel, the 32-bit view of HKLM first, then HKCU; the first
//   candidate passing every check wins. A candidate is the channel's ClientState "EBWebView"
//   value: non-empty, its last path component exactly four numbers, not older than
//   kMinimumRuntimeVersion, and <folder>\EBWebView\<arch>\EmbeddedBrowserWebView.dll present.
//   A failed check moves on to the next hive or channel (stale entries after an uninstall).
// - Nothing usable, every candidate too old, or a given folder without the DLL: 0x80070002.
// - A fixed-version folder needs a DLL whose ProductVersion parses and is not older than the
//   minimum either; otherwise 0x80070002, as if the folder were empty.
// - A browser folder naming stable Edge (containing \Edge\Application\, any case, either
//   separator, a trailing separator implied) fails here, before anything is loaded: 0x80070032.
// - Overrides are resolved setting by setting: environment variable, then policy, then the
//   program's value. A variable set to nothing is present and hides the policy; an empty folder
//   then means none (search installed runtimes, or the runtime's default data folder).
// - Policy entries: every HKLM entry (AUMID, then the exe file name, then "*") before any HKCU
//   entry, since a machine policy outranks a user's. "*" never applies to UserDataFolder.
// - Search kind: the ChannelSearchKind override, else the deprecated ReleaseChannelPreference,
//   else the program's option; an override of "1" means least stable first, any other value
//   most stable first.
// - Release channels: an entry that is not 0-3 (an empty list included) counts as stable.
// - Version text: the parsed numbers, plus " beta", " dev" or " canary" for a preview channel;
//   the number alone for a folder the caller named.
// Not done here: the legacy LoaderOverride key, WEBVIEW2_USE_EDGE_VIEW, and additional browser
// arguments (the runtime reads that variable itself).

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "windows_rules/loader_settings.hpp"
#include "windows_rules/loader_system.hpp"

namespace corvane::wv2 {

// HRESULT_FROM_WIN32 of ERROR_FILE_NOT_FOUND and ERROR_NOT_SUPPORTED.
inline constexpr std::uint32_t kRuntimeNotFound = 0x80070002;
inline constexpr std::uint32_t kStableEdgeRefused = 0x80070032;

// The runtime DLL's runtimeType argument.
inline constexpr int kInstalledRuntime = 0;
inline constexpr int kFixedVersionRuntime = 1;

struct RuntimeChoice {
  std::wstring dllPath;  // EmbeddedBrowserWebView.dll, absolute
  int runtimeType = kInstalledRuntime;
  std::optional<std::wstring> userDataFolder;  // nullopt: the runtime's default
  std::wstring versionText;

  bool operator==(const RuntimeChoice&) const = default;
};

struct LoaderFailure {
  std::uint32_t hresult = kRuntimeNotFound;

  bool operator==(const LoaderFailure&) const = default;
};

using RuntimeResolution = std::variant<RuntimeChoice, LoaderFailure>;

RuntimeResolution resolveRuntime(const LoaderSystem& system, const LoaderRequest& request);

}  // namespace corvane::wv2
