/*
 * Merges the program's request with environment and policy overrides into the settings a runtime
 * search uses. For each setting, applyOverrides asks overrideValue, which tries the environment
 * and then policyValue, and falls back to the request only when both have nothing. Text that was
 * found is then interpreted: folders are made absolute, and channel lists and search kinds are
 * parsed leniently, so malformed text yields a default instead of an error. An elevated process
 * skips the sources the user can write.
 */
#include "windows_rules/loader_settings.hpp"

#include <string_view>

namespace corvane::wv2 {
namespace {

constexpr std::wstring_view kPolicyRoot = L"Software\\Policies\\Microsoft\\Edge\\WebView2\\";

struct Override {
  std::wstring_view variable;
  std::wstring_view policy;
  bool policyAllowsEveryApp;  // whether the policy's "*" entry applies
};

constexpr Override kBrowserExecutableFolder{L"WEBVIEW2_BROWSER_EXECUTABLE_FOLDER",
                                            L"BrowserExecutableFolder", true};
constexpr Override kUserDataFolder{L"WEBVIEW2_USER_DATA_FOLDER", L"UserDataFolder", false};
constexpr Override kChannelSearchKind{L"WEBVIEW2_CHANNEL_SEARCH_KIND", L"ChannelSearchKind", true};
constexpr Override kReleaseChannels{L"WEBVIEW2_RELEASE_CHANNELS", L"ReleaseChannels", true};
constexpr Override kReleaseChannelPreference{L"WEBVIEW2_RELEASE_CHANNEL_PREFERENCE",
                                             L"ReleaseChannelPreference", true};

// Machine policy before user policy; within a hive the most specific name first. An elevated
// process reads the machine's policy only: the user's is writable by the user's own processes,
// which could otherwise point it at a runtime folder of their choosing.
std::optional<std::wstring> policyValue(const LoaderSystem& system, const Override& setting) {
  // Each setting is a subkey of its own, and the value names inside it are the app's identifiers.
  const std::wstring key = std::wstring(kPolicyRoot) + std::wstring(setting.policy);
  const std::optional<std::wstring> appUserModelId = system.appUserModelId();
  const bool elevated = system.elevated();
  for (Hive hive : {Hive::Machine32, Hive::User}) {
    if (hive == Hive::User && elevated) break;
    // A process may have no app ID; an empty one is skipped so that it is not looked up as a value
    // name.
    if (appUserModelId && !appUserModelId->empty())
      if (auto value = system.registryString(hive, key, *appUserModelId)) return value;
    if (auto value = system.registryString(hive, key, system.exeFileName())) return value;
    if (setting.policyAllowsEveryApp)
      if (auto value = system.registryString(hive, key, L"*")) return value;
  }
  return std::nullopt;
}

// A variable that is set, even to nothing, hides the policy. An elevated process reads no
// variable: its environment may come from a process of the user's.
std::optional<std::wstring> overrideValue(const LoaderSystem& system, const Override& setting) {
  if (!system.elevated())
    if (auto value = system.environment(setting.variable)) return value;
  return policyValue(system, setting);
}

std::wstring_view trimSpaces(std::wstring_view text) {
  while (!text.empty() && (text.front() == L' ' || text.front() == L'\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == L' ' || text.back() == L'\t')) text.remove_suffix(1);
  return text;
}

ChannelSearchKind searchKindFrom(const std::wstring& value) {
  return trimSpaces(value) == L"1" ? ChannelSearchKind::LeastStable : ChannelSearchKind::MostStable;
}

std::optional<std::wstring> nonEmptyResolved(const LoaderSystem& system, const std::wstring& path) {
  // This test must come before resolving: an empty path would otherwise become the program's own
  // folder plus a separator.
  if (path.empty()) return std::nullopt;
  return resolveAgainstExeFolder(system, path);
}

bool isSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

}  // namespace

std::wstring resolveAgainstExeFolder(const LoaderSystem& system, const std::wstring& path) {
  // The length tests come first so that the indexing stays in range. A single leading separator
  // does not count as absolute, so "\runtime" is joined to the program's folder just as "runtime"
  // is.
  const bool drive = path.size() >= 3 && path[1] == L':' && isSeparator(path[2]) &&
                     ((path[0] >= L'A' && path[0] <= L'Z') || (path[0] >= L'a' && path[0] <= L'z'));
  const bool unc = path.size() >= 2 && isSeparator(path[0]) && isSeparator(path[1]);
  if (drive || unc) return path;
  return system.exeFolder() + L'\\' + path;
}

std::uint32_t parseReleaseChannels(const std::wstring& list) {
  std::uint32_t channels = 0;
  std::wstring_view rest = list;
  while (true) {
    const std::size_t comma = rest.find(L',');
    // For the last entry comma is npos, and substr then takes all that is left.
    const std::wstring_view entry = trimSpaces(rest.substr(0, comma));
    const bool known = entry.size() == 1 && entry[0] >= L'0' && entry[0] <= L'3';
    // "0, 2,x" gives 0x1, 0x4 and 0x1 again, so 0x5. An empty list still passes here once, as one
    // empty entry, and gives 0x1; the result is therefore never 0.
    channels |= known ? 1u << (entry[0] - L'0') : kStableChannel;
    if (comma == std::wstring_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  return channels;
}

bool isElevated(const TokenFacts& token) {
  // Either fact is enough: level 0x4000 with the flag unset counts as elevated, and 0x2000 without
  // the flag does not.
  return token.elevationFlag || token.integrityLevel >= kHighIntegrity;
}

LoaderSettings applyOverrides(const LoaderSystem& system, const LoaderRequest& request) {
  LoaderSettings settings;
  const auto folder = overrideValue(system, kBrowserExecutableFolder);
  // value_or falls back only when the override is absent. One that is present but empty replaces
  // the program's folder and then becomes nullopt.
  settings.browserExecutableFolder =
      nonEmptyResolved(system, folder.value_or(request.browserExecutableFolder));
  const auto data = overrideValue(system, kUserDataFolder);
  settings.userDataFolder =
      nonEmptyResolved(system, data.value_or(request.userDataFolder.value_or(L"")));

  settings.channelSearchKind = request.channelSearchKind;
  // The older preference is read only when the search kind has neither variable nor policy, so a
  // ChannelSearchKind policy beats even a preference set in the environment.
  if (auto kind = overrideValue(system, kChannelSearchKind))
    settings.channelSearchKind = searchKindFrom(*kind);
  else if (auto preference = overrideValue(system, kReleaseChannelPreference))
    settings.channelSearchKind = searchKindFrom(*preference);

  const auto channels = overrideValue(system, kReleaseChannels);
  settings.releaseChannels = channels ? parseReleaseChannels(*channels) : request.releaseChannels;
  return settings;
}

}  // namespace corvane::wv2
