/*
 * Converts text between UTF-8 and UTF-16 one code point at a time: each direction decodes a code
 * point, then hands it to the append helper of the other encoding. Malformed input fails no call;
 * its broken parts come out as U+FFFD. The append helpers check nothing themselves, so widen
 * repairs its input before decoding and narrow pairs up surrogates before encoding.
 */
#include "os/wide_text.hpp"

#include <objbase.h>

#include <algorithm>
#include <memory>

#include "support/text.hpp"

namespace corvane {

static_assert(sizeof(wchar_t) == 2, "Windows text is UTF-16");

namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool isHighSurrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool isLowSurrogate(char32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

void appendUtf8(std::string& out, char32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

void appendUtf16(std::wstring& out, char32_t code) {
  if (code < 0x10000) {
    out += static_cast<wchar_t>(code);
  } else {
    // The 20 bits left after the subtraction are split between two units: U+1F600 leaves 0xF600,
    // which gives 0xD83D and 0xDE00.
    code -= 0x10000;
    out += static_cast<wchar_t>(0xD800 | (code >> 10));
    out += static_cast<wchar_t>(0xDC00 | (code & 0x3FF));
  }
}

// Length of the sequence a valid UTF-8 lead byte starts.
std::size_t sequenceLength(unsigned char lead) {
  // A continuation byte (0x80 to 0xBF) would count as a two-byte lead here, so the caller must
  // stand on a lead byte.
  if (lead < 0x80) return 1;
  if (lead < 0xE0) return 2;
  if (lead < 0xF0) return 3;
  return 4;
}

}  // namespace

std::wstring widen(std::string_view utf8) {
  // ASCII, which is what large texts (a bridge answer's JSON) mostly are, widens in one pass.
  if (std::all_of(utf8.begin(), utf8.end(),
                  [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
    return std::wstring(utf8.begin(), utf8.end());
  // Decoding only well-formed input keeps one replacement rule for the whole program.
  const std::string valid = utf8Lossy(utf8);
  std::wstring out;
  // UTF-16 needs no more units than UTF-8 needs bytes, so this reservation is enough.
  out.reserve(valid.size());
  for (std::size_t i = 0; i < valid.size();) {
    const auto lead = static_cast<unsigned char>(valid[i]);
    const std::size_t length = sequenceLength(lead);
    // The mask keeps the lead's payload bits. For E2 82 AC the length is 3 and the mask 0x0F, so
    // the code starts as 2 and the loop makes it 0x20AC.
    char32_t code = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k)
      code = (code << 6) | (static_cast<unsigned char>(valid[i + k]) & 0x3F);
    appendUtf16(out, code);
    i += length;
  }
  return out;
}

std::string narrow(std::wstring_view utf16) {
  std::string out;
  // Only a starting size: a unit beyond ASCII takes two or three bytes.
  out.reserve(utf16.size());
  for (std::size_t i = 0; i < utf16.size(); ++i) {
    const char32_t unit = static_cast<char16_t>(utf16[i]);
    if (isHighSurrogate(unit) && i + 1 < utf16.size() &&
        isLowSurrogate(static_cast<char16_t>(utf16[i + 1]))) {
      // The increment consumes the low half as well, so the loop goes on after the pair.
      const char32_t low = static_cast<char16_t>(utf16[++i]);
      appendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
    } else if (isHighSurrogate(unit) || isLowSurrogate(unit)) {
      appendUtf8(out, kReplacement);
    } else {
      appendUtf8(out, unit);
    }
  }
  return out;
}

std::string takeCoTaskString(LPWSTR text) {
  // Freed even when narrowing runs out of memory.
  struct Free {
    void operator()(wchar_t* text) const { CoTaskMemFree(text); }
  };
  const std::unique_ptr<wchar_t, Free> owned(text);
  // The view is measured up to the terminating NUL, so a null pointer must not reach narrow.
  return owned ? narrow(owned.get()) : std::string();
}

}  // namespace corvane
