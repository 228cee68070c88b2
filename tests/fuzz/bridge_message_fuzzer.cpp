// The bridge's wire helpers: reading a message from a request address, replacing lone surrogate
// escapes, measuring nesting depth.
//
// Input: a mode byte (modulo 4), then the data.
// 0: a message of any bytes and an id, sent the way the page script writes a request address;
//    it must come back unchanged.
// 1: any address; what comes back must survive the same round trip.
// 2: a string of UTF-16 code units (three bytes each: flags, high byte, low byte) written as
//    JSON the way a page's JSON.stringify may write it, lone halves included; after the
//    replacement a strict parser must read it as the string with U+FFFD for each lone half.
// 3: any text for the replacement and the depth measure.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "fuzz_check.hpp"
#include "shell/bridge/bridge_json.hpp"
#include "shell/seam/bridge_message.hpp"

namespace corvane {
namespace {

using fuzz::check;
using nlohmann::json;

constexpr std::string_view kEndpoint = "ipc://localhost/";

bool isUnreserved(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '_' || c == '.' || c == '!' || c == '~' || c == '*' || c == '\'' || c == '(' ||
         c == ')';
}

// As encodeURIComponent writes bytes: unreserved characters as they are, the rest as %XX, in
// upper or lower case hex.
std::string percentEncode(std::string_view bytes, bool lowerHex) {
  const char* digits = lowerHex ? "0123456789abcdef" : "0123456789ABCDEF";
  std::string out;
  for (char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (isUnreserved(byte)) {
      out += c;
    } else {
      out += '%';
      out += digits[byte >> 4];
      out += digits[byte & 15];
    }
  }
  return out;
}

void roundTrip(std::string_view data) {
  const bool lowerHex = !data.empty() && (data[0] & 1);
  const std::string id = std::to_string(data.empty() ? 0 : static_cast<unsigned char>(data[0]));
  const std::string_view message = data.empty() ? data : data.substr(1);
  const std::string url = std::string(kEndpoint) + id + "/" + percentEncode(message, lowerHex);
  check(bridgeMessageFromUrl(url, kEndpoint) == std::string(message), "a message comes back", url);
  // The page script never writes "?" or "#" unencoded; an address with either is refused.
  check(!bridgeMessageFromUrl(url + "?", kEndpoint), "a query is refused", url);
  check(!bridgeMessageFromUrl(url + "#", kEndpoint), "a fragment is refused", url);
  check(
      !bridgeMessageFromUrl(std::string(kEndpoint) + "x" + url.substr(kEndpoint.size()), kEndpoint),
      "an id that is not a number is refused", url);
}

void anyAddress(std::string_view url) {
  const std::optional<std::string> message = bridgeMessageFromUrl(url, kEndpoint);
  if (!message) return;
  check(url.starts_with(kEndpoint), "only the endpoint's addresses carry messages",
        std::string(url));
  check(url.find_first_of("?#") == std::string_view::npos, "no query or fragment",
        std::string(url));
  check(message->size() <= url.size(), "decoding never grows", std::string(url));
  roundTrip("\x01" + *message);
}

void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

void appendEscape(std::string& out, unsigned unit, bool upperHex) {
  const char* digits = upperHex ? "0123456789ABCDEF" : "0123456789abcdef";
  out += "\\u";
  for (int shift = 12; shift >= 0; shift -= 4) out += digits[(unit >> shift) & 15];
}

bool isHigh(unsigned unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool isLow(unsigned unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

struct Unit {
  unsigned value;
  bool escaped;
  bool upperHex;
};

void loneHalves(std::string_view data) {
  std::vector<Unit> units;
  for (std::size_t i = 0; i + 3 <= data.size(); i += 3) {
    const auto flags = static_cast<unsigned char>(data[i]);
    unsigned value =
        static_cast<unsigned char>(data[i + 1]) << 8 | static_cast<unsigned char>(data[i + 2]);
    switch (flags & 3) {  // halves and ASCII come often; any unit is possible
      case 1:
        value = 0xD800 | (value & 0x3FF);
        break;
      case 2:
        value = 0xDC00 | (value & 0x3FF);
        break;
      case 3:
        value &= 0x7F;
        break;
    }
    units.push_back({value, (flags & 4) != 0, (flags & 8) != 0});
  }

  std::string literal = "\"";
  std::string expected;
  for (std::size_t i = 0; i < units.size(); ++i) {
    const Unit& unit = units[i];
    if (isHigh(unit.value) && i + 1 < units.size() && isLow(units[i + 1].value)) {
      const Unit& low = units[i + 1];
      const char32_t c = 0x10000 + ((unit.value - 0xD800) << 10) + (low.value - 0xDC00);
      if (unit.escaped || low.escaped) {
        appendEscape(literal, unit.value, unit.upperHex);
        appendEscape(literal, low.value, low.upperHex);
      } else {
        appendUtf8(literal, c);
      }
      appendUtf8(expected, c);
      ++i;
      continue;
    }
    const bool lone = isHigh(unit.value) || isLow(unit.value);
    const bool mustEscape = lone || unit.value < 0x20 || unit.value == '"' || unit.value == '\\';
    if (unit.escaped || mustEscape)
      appendEscape(literal, unit.value, unit.upperHex);
    else
      appendUtf8(literal, unit.value);
    appendUtf8(expected, lone ? U'\uFFFD' : unit.value);
  }
  literal += '"';

  const std::string text = units.size() % 2 ? "[" + literal + "]" : "{" + literal + ":1}";
  const json parsed = json::parse(replaceLoneSurrogateEscapes(text), nullptr, false);
  check(!parsed.is_discarded(), "a written string parses after the replacement", text);
  const std::string& read =
      parsed.is_array() ? parsed[0].get_ref<const std::string&>() : parsed.begin().key();
  check(read == expected, "each lone half reads as U+FFFD, the rest unchanged", text);
}

int depthOf(const json& value) {
  if (!value.is_structured()) return 0;
  int deepest = 0;
  for (const json& child : value) deepest = std::max(deepest, depthOf(child));
  return deepest + 1;
}

bool isHexDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// A "\uXXXX" escape of a surrogate half starts at `at`.
bool surrogateEscapeAt(std::string_view text, std::size_t at) {
  if (at + 6 > text.size() || text.substr(at, 2) != "\\u") return false;
  for (std::size_t i = at + 2; i < at + 6; ++i)
    if (!isHexDigit(text[i])) return false;
  const unsigned unit = std::stoul(std::string(text.substr(at + 2, 4)), nullptr, 16);
  return isHigh(unit) || isLow(unit);
}

void anyText(std::string_view text) {
  const std::string replaced = replaceLoneSurrogateEscapes(text);
  const std::string shown(text);
  check(replaced.size() == text.size(), "the replacement keeps the length", shown);
  for (std::size_t i = 0; i < text.size();) {
    if (surrogateEscapeAt(text, i) && replaced.compare(i, 6, "\\ufffd") == 0) {
      i += 6;
      continue;
    }
    check(replaced[i] == text[i], "only surrogate escapes change, each to \\ufffd", shown);
    ++i;
  }
  check(replaceLoneSurrogateEscapes(replaced) == replaced, "no lone escape remains", shown);

  check(jsonNestingDepth(text) >= 0, "depth is never negative", shown);
  // The parser takes a NUL byte for the end of its input; what follows one is never read.
  const std::string_view read = text.substr(0, text.find('\0'));
  const json parsed = json::parse(read, nullptr, false);
  if (parsed.is_discarded()) return;
  check(replaceLoneSurrogateEscapes(read) == read, "text a strict parser accepts is left alone",
        shown);
  check(jsonNestingDepth(read) == depthOf(parsed), "the depth of valid JSON is its nesting", shown);
}

}  // namespace
}  // namespace corvane

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace corvane;
  if (size == 0) return 0;
  const std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
  switch (data[0] % 4) {
    case 0:
      roundTrip(rest);
      break;
    case 1:
      anyAddress(rest);
      break;
    case 2:
      loneHalves(rest);
      break;
    default:
      anyText(rest);
      break;
  }
  return 0;
}
