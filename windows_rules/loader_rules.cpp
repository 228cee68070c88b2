/*
 * Turns a request into either a runtime DLL's path, type, data folder and version text, or a
 * failure code. Overrides are applied first, and the resulting settings pick one of two routes. A
 * named browser folder is judged alone, with no fallback to installed runtimes; otherwise channels
 * and hives are tried in order until one candidate passes. Machine facts are read through
 * LoaderSystem, and nothing is kept between calls.
 */
#include "windows_rules/loader_rules.hpp"

#include <algorithm>
#include <string_view>
#include <vector>

#include "windows_rules/runtime_version.hpp"

namespace corvane::wv2 {
namespace {

struct Channel {
  std::uint32_t bit;
  std::wstring_view appGuid;  // Edge Update's id for the channel
  std::wstring_view versionSuffix;
};

// Most stable first.
constexpr Channel kChannels[] = {
    {kStableChannel, L"{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}", L""},
    {kBetaChannel, L"{2CD8A007-E189-409D-A2C8-9AF4EF3C72AA}", L" beta"},
    {kDevChannel, L"{0D50BFEC-CD6A-4F9A-964C-C7416E3ACB10}", L" dev"},
    {kCanaryChannel, L"{65C35B14-6C1D-4122-AC46-7148CC9D6497}", L" canary"},
};

constexpr std::wstring_view kClientStateRoot = L"Software\\Microsoft\\EdgeUpdate\\ClientState\\";

bool isSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

std::wstring_view withoutTrailingSeparators(std::wstring_view path) {
  while (!path.empty() && isSeparator(path.back())) path.remove_suffix(1);
  return path;
}

std::wstring_view lastComponent(std::wstring_view path) {
  path = withoutTrailingSeparators(path);
  const std::size_t cut = path.find_last_of(L"\\/");
  return cut == std::wstring_view::npos ? path : path.substr(cut + 1);
}

std::wstring runtimeDllPath(const LoaderSystem& system, std::wstring_view folder) {
  return std::wstring(withoutTrailingSeparators(folder)) + L"\\EBWebView\\" +
         system.architecture() + L"\\EmbeddedBrowserWebView.dll";
}

bool namesStableEdge(std::wstring_view folder) {
  std::wstring folded;
  for (wchar_t c : folder)
    folded += c == L'/' ? L'\\' : (c >= L'A' && c <= L'Z') ? static_cast<wchar_t>(c + 32) : c;
  // The added separator lets a folder that ends in "\Edge\Application" match. The separator after
  // "edge" in the search text keeps "\EdgeWebView\Application" from matching.
  folded += L'\\';
  return folded.find(L"\\edge\\application\\") != std::wstring::npos;
}

std::optional<RuntimeChoice> installedCandidate(const LoaderSystem& system, const Channel& channel,
                                                Hive hive) {
  const auto folder = system.registryString(
      hive, std::wstring(kClientStateRoot) + std::wstring(channel.appGuid), L"EBWebView");
  if (!folder || folder->empty()) return std::nullopt;
  // An installed runtime's version is read from its folder name, so a folder not named as a
  // version is skipped even if it holds the DLL.
  const auto version = parseRuntimeVersion(lastComponent(*folder));
  if (!version || *version < kMinimumRuntimeVersion) return std::nullopt;
  RuntimeChoice choice;
  choice.dllPath = runtimeDllPath(system, *folder);
  if (!system.fileExists(choice.dllPath)) return std::nullopt;
  choice.runtimeType = kInstalledRuntime;
  choice.versionText = formatRuntimeVersion(*version) + std::wstring(channel.versionSuffix);
  return choice;
}

// A mask of 0x5 gives stable then dev, or dev then stable when least stable comes first. Bits
// outside the table are ignored; a mask with no known bit gives an empty list, hence
// kRuntimeNotFound.
std::vector<Channel> channelsInSearchOrder(const LoaderSettings& settings) {
  std::vector<Channel> order;
  for (const Channel& channel : kChannels)
    if ((settings.releaseChannels & channel.bit) != 0) order.push_back(channel);
  if (settings.channelSearchKind == ChannelSearchKind::LeastStable)
    std::reverse(order.begin(), order.end());
  return order;
}

RuntimeResolution findInstalledRuntime(const LoaderSystem& system, const LoaderSettings& settings) {
  // Channel outranks hive: with most stable first, a usable stable runtime under HKCU wins over a
  // beta under HKLM.
  for (const Channel& channel : channelsInSearchOrder(settings)) {
    for (Hive hive : {Hive::Machine32, Hive::User}) {
      if (auto choice = installedCandidate(system, channel, hive)) {
        choice->userDataFolder = settings.userDataFolder;
        return *choice;
      }
    }
  }
  return LoaderFailure{kRuntimeNotFound};
}

RuntimeResolution useRuntimeFolder(const LoaderSystem& system, const std::wstring& folder,
                                   const LoaderSettings& settings) {
  if (namesStableEdge(folder)) return LoaderFailure{kStableEdgeRefused};
  RuntimeChoice choice;
  choice.dllPath = runtimeDllPath(system, folder);
  if (!system.fileExists(choice.dllPath)) return LoaderFailure{kRuntimeNotFound};
  const auto text = system.fileProductVersion(choice.dllPath);
  // Here the version comes from the DLL itself, since the caller's folder may have any name.
  // Missing version text becomes nullopt and fails the same check as text that does not parse.
  const auto version = text ? parseRuntimeVersion(*text) : std::nullopt;
  if (!version || *version < kMinimumRuntimeVersion) return LoaderFailure{kRuntimeNotFound};
  choice.runtimeType = kFixedVersionRuntime;
  choice.userDataFolder = settings.userDataFolder;
  choice.versionText = formatRuntimeVersion(*version);
  return choice;
}

}  // namespace

RuntimeResolution resolveRuntime(const LoaderSystem& system, const LoaderRequest& request) {
  const LoaderSettings settings = applyOverrides(system, request);
  if (settings.browserExecutableFolder)
    return useRuntimeFolder(system, *settings.browserExecutableFolder, settings);
  return findInstalledRuntime(system, settings);
}

}  // namespace corvane::wv2
