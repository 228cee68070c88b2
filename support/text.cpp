#include "text.hpp"

#include <cstring>

namespace corvane {
namespace {

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

void appendReplacement(std::string& out) { out += "\xEF\xBF\xBD"; }

// The length of the well-formed UTF-8 sequence that starts at `i`, or 0 when there is none; then
// `resume` is where a decoder that replaces the broken sequence with one U+FFFD goes on (the
// longest prefix that could still have become valid is consumed, as the WHATWG decoder does).
std::size_t sequenceAt(std::string_view bytes, std::size_t i, std::size_t& resume) {
  auto byteAt = [&](std::size_t k) { return static_cast<unsigned char>(bytes[k]); };
  const unsigned char b = byteAt(i);
  if (b < 0x80) return 1;
  std::size_t need = 0;
  unsigned char lower = 0x80, upper = 0xBF;
  if (b >= 0xC2 && b <= 0xDF) {
    need = 1;
  } else if (b >= 0xE0 && b <= 0xEF) {
    need = 2;
    if (b == 0xE0) lower = 0xA0;
    if (b == 0xED) upper = 0x9F;
  } else if (b >= 0xF0 && b <= 0xF4) {
    need = 3;
    if (b == 0xF0) lower = 0x90;
    if (b == 0xF4) upper = 0x8F;
  } else {
    resume = i + 1;
    return 0;
  }
  std::size_t j = i + 1;
  for (std::size_t k = 0; k < need; ++k, ++j) {
    if (j >= bytes.size() || byteAt(j) < lower || byteAt(j) > upper) {
      resume = j;
      return 0;
    }
    lower = 0x80;
    upper = 0xBF;
  }
  return j - i;
}

}  // namespace

std::string percentDecode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size()) {
      int hi = hexValue(text[i + 1]);
      int lo = hexValue(text[i + 2]);
      if (hi >= 0 && lo >= 0) {
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

bool isValidUtf8(std::string_view bytes) {
  std::size_t resume = 0;
  for (std::size_t i = 0; i < bytes.size();) {
    // Eight ASCII bytes at a time: pages are mostly ASCII.
    std::uint64_t word;
    if (i + sizeof word <= bytes.size()) {
      std::memcpy(&word, bytes.data() + i, sizeof word);
      if ((word & 0x8080808080808080ULL) == 0) {
        i += sizeof word;
        continue;
      }
    }
    const std::size_t length = sequenceAt(bytes, i, resume);
    if (length == 0) return false;
    i += length;
  }
  return true;
}

std::string utf8Lossy(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  // Valid bytes are copied in runs, not one by one: pages are almost always valid throughout.
  std::size_t run = 0;
  std::size_t resume = 0;
  for (std::size_t i = 0; i < bytes.size();) {
    const std::size_t length = sequenceAt(bytes, i, resume);
    if (length != 0) {
      i += length;
      continue;
    }
    out.append(bytes.substr(run, i - run));
    appendReplacement(out);
    run = i = resume;
  }
  out.append(bytes.substr(run));
  return out;
}

std::string lowerHex(std::span<const std::uint8_t> bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(bytes.size() * 2);
  for (std::uint8_t byte : bytes) {
    hex += kDigits[byte >> 4];
    hex += kDigits[byte & 15];
  }
  return hex;
}

}  // namespace corvane
