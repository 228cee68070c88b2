#include "windows_rules/runtime_version.hpp"

#include <limits>

namespace corvane::wv2 {

std::optional<RuntimeVersion> parseRuntimeVersion(std::wstring_view text) {
  RuntimeVersion version;
  std::size_t component = 0;
  std::size_t digits = 0;
  std::uint64_t value = 0;
  for (wchar_t c : text) {
    if (c == L'.') {
      if (digits == 0 || component == 3) return std::nullopt;
      version.parts[component++] = static_cast<std::uint32_t>(value);
      digits = 0;
      value = 0;
    } else if (c >= L'0' && c <= L'9') {
      value = value * 10 + static_cast<std::uint64_t>(c - L'0');
      if (value > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
      ++digits;
    } else {
      return std::nullopt;
    }
  }
  if (digits == 0 || component != 3) return std::nullopt;
  version.parts[3] = static_cast<std::uint32_t>(value);
  return version;
}

std::wstring formatRuntimeVersion(const RuntimeVersion& version) {
  std::wstring text;
  for (std::size_t i = 0; i < version.parts.size(); ++i) {
    if (i > 0) text += L'.';
    // Digits are ASCII: widened one by one, not through the C runtime's wide printf, which
    // std::to_wstring would link in (about 10 KB of the exe) for this one use.
    for (char digit : std::to_string(version.parts[i])) text += static_cast<wchar_t>(digit);
  }
  return text;
}

}  // namespace corvane::wv2
