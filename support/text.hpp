#pragma once
// Byte-level text helpers shared by the responder and the bridge.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace corvane {

// Every "%" followed by two hex digits becomes that byte; any other "%" stays as written.
std::string percentDecode(std::string_view text);

// Decodes UTF-8 leniently: each maximal invalid subsequence becomes U+FFFD (the WHATWG decoder's
// replacement rule), so the result is always valid UTF-8.
std::string utf8Lossy(std::string_view bytes);
inline std::string utf8Lossy(std::span<const std::uint8_t> bytes) {
  return utf8Lossy(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

// Two lower-case hex digits a byte, in order.
std::string lowerHex(std::span<const std::uint8_t> bytes);

// True when the bytes are well-formed UTF-8 throughout (utf8Lossy would return them unchanged).
bool isValidUtf8(std::string_view bytes);

}  // namespace corvane
