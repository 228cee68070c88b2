#pragma once
// The settings a runtime search starts from: what the program asked for, replaced setting by
// setting by an administrator's or user's override (environment variable, then policy).

#include <cstdint>
#include <optional>
#include <string>

#include "windows_rules/loader_system.hpp"

namespace corvane::wv2 {

enum class ChannelSearchKind { MostStable, LeastStable };

// Bits as in the environment options' ReleaseChannels.
enum ReleaseChannel : std::uint32_t {
  kStableChannel = 0x1,
  kBetaChannel = 0x2,
  kDevChannel = 0x4,
  kCanaryChannel = 0x8,
};
inline constexpr std::uint32_t kAllReleaseChannels = 0xF;

// What the program passes: its arguments and environment options.
struct LoaderRequest {
  std::wstring browserExecutableFolder;        // empty: an installed runtime
  std::optional<std::wstring> userDataFolder;  // nullopt: the runtime's default
  ChannelSearchKind channelSearchKind = ChannelSearchKind::MostStable;
  std::uint32_t releaseChannels = kAllReleaseChannels;
};

// After the overrides. Folders are resolved against the program's folder; an empty one is none.
struct LoaderSettings {
  std::optional<std::wstring> browserExecutableFolder;  // nullopt: search installed runtimes
  std::optional<std::wstring> userDataFolder;           // nullopt: the runtime's default
  ChannelSearchKind channelSearchKind = ChannelSearchKind::MostStable;
  std::uint32_t releaseChannels = kAllReleaseChannels;
};

LoaderSettings applyOverrides(const LoaderSystem& system, const LoaderRequest& request);

// What a process's token says of it: its elevation flag and the last sub-authority of its
// integrity label (0x2000 Medium, 0x3000 High, 0x4000 System).
struct TokenFacts {
  bool elevationFlag = false;
  std::uint32_t integrityLevel = 0;
};
inline constexpr std::uint32_t kHighIntegrity = 0x3000;

// Elevated: the flag is set, or the integrity level is High or above.
bool isElevated(const TokenFacts& token);

// Absolute when it starts with a drive ("X:\", "X:/") or a UNC prefix ("\\", "//"); otherwise
// relative to the program's folder.
std::wstring resolveAgainstExeFolder(const LoaderSystem& system, const std::wstring& path);

// A comma list of channel numbers 0-3 (order ignored); an entry that is not one of them counts
// as 0, the stable channel.
std::uint32_t parseReleaseChannels(const std::wstring& list);

}  // namespace corvane::wv2
