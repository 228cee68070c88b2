#pragma once
// Runtime versions: four decimal numbers, compared component by component.

#include <array>
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace corvane::wv2 {

struct RuntimeVersion {
  std::array<std::uint32_t, 4> parts{};

  auto operator<=>(const RuntimeVersion&) const = default;
};

// Exactly "a.b.c.d" in decimal digits; anything else (signs, spaces, a suffix, a fifth number, a
// number over 32 bits) is not a version.
std::optional<RuntimeVersion> parseRuntimeVersion(std::wstring_view text);

std::wstring formatRuntimeVersion(const RuntimeVersion& version);

// The oldest runtime the program accepts. Every interface it calls without asking QueryInterface
// first (the environment, controller, web view and settings, the resource-request, web-message,
// new-window and process-failure events) is a first-version interface, all present in the first
// stable runtime, 86.0.616.0; later interfaces (Controller2-4) are only used after a successful
// QueryInterface. The last-but-one number is compared as a number, so 86.0.1000.0 passes.
inline constexpr RuntimeVersion kMinimumRuntimeVersion{{86, 0, 616, 0}};

}  // namespace corvane::wv2
