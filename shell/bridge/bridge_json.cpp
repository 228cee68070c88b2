/*
 * Turns command answers into JSON text under a size limit, and prepares request text for a strict
 * parser by measuring its nesting and repairing broken surrogate escapes. Byte strings are written
 * by hand after their length is computed; other answers go through the JSON library and are
 * measured afterwards. An answer that is too long travels back as a byte count, from which a short
 * rejection is encoded in its place. The functions share no state, so they can run on any thread.
 */
#include "shell/bridge/bridge_json.hpp"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <variant>
#include <vector>

namespace corvane {
namespace {

bool isHex(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Expects a character that isHex accepted. Setting bit 0x20 folds upper case to lower, so 'A' and
// 'a' both give 10.
unsigned hexValue(char c) {
  if (c >= '0' && c <= '9') return static_cast<unsigned>(c - '0');
  return static_cast<unsigned>((c | 0x20) - 'a' + 10);
}

// The code unit of a "\uXXXX" escape starting at `at`, if there is one.
std::optional<unsigned> unicodeEscapeAt(std::string_view text, std::size_t at) {
  // The length test comes first, so callers may pass a position at or near the end of the text.
  if (at + 6 > text.size() || text[at] != '\\' || text[at + 1] != 'u') return std::nullopt;
  unsigned unit = 0;
  for (std::size_t i = at + 2; i < at + 6; ++i) {
    if (!isHex(text[i])) return std::nullopt;
    // For D83D the value grows 13, 216, 3459, 55357, which is 0xD83D.
    unit = unit * 16 + hexValue(text[i]);
  }
  return unit;
}

bool isHighSurrogate(unsigned unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool isLowSurrogate(unsigned unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// The length of "[b0,b1,...]" for these bytes.
std::size_t byteArrayTextSize(const std::vector<std::uint8_t>& bytes) {
  // Two brackets plus the commas; the empty case is split off so that size() - 1 cannot wrap.
  // Bytes 0, 42, 255 give 4 + 1 + 2 + 3 = 10, the length of [0,42,255].
  std::size_t size = 2 + (bytes.empty() ? 0 : bytes.size() - 1);
  for (const std::uint8_t byte : bytes) size += byte >= 100 ? 3 : byte >= 10 ? 2 : 1;
  return size;
}

void appendByteArrayText(std::string& text, const std::vector<std::uint8_t>& bytes) {
  text += '[';
  bool first = true;
  for (const std::uint8_t byte : bytes) {
    if (!first) text += ',';
    first = false;
    if (byte >= 100) text += static_cast<char>('0' + byte / 100);
    // Tests the whole byte, not the tens digit, so 205 keeps its middle zero.
    if (byte >= 10) text += static_cast<char>('0' + byte / 10 % 10);
    text += static_cast<char>('0' + byte % 10);
  }
  text += ']';
}

// The answer's text, or how long it would be when that is over the limit.
std::variant<std::string, std::size_t> answerText(const BridgeAnswer& answer, std::size_t limit) {
  // Only a byte string that is the whole value takes this path; one nested inside an object goes
  // through dump below.
  if (answer.resolved && answer.value.is_binary()) {
    constexpr std::string_view kOpen = R"({"ok":true,"value":)";
    const std::vector<std::uint8_t>& bytes = answer.value.get_binary();
    // Must match what is written below, the final 1 being the closing brace: for the single byte 7
    // it is 19 + 3 + 1 = 23.
    const std::size_t size = kOpen.size() + byteArrayTextSize(bytes) + 1;
    if (size > limit) return size;
    std::string text;
    text.reserve(size);
    text += kOpen;
    appendByteArrayText(text, bytes);
    text += '}';
    return text;
  }
  const nlohmann::json envelope = answer.resolved
                                      ? nlohmann::json{{"ok", true}, {"value", answer.value}}
                                      : nlohmann::json{{"ok", false}, {"error", answer.error}};
  // The replace handler substitutes invalid UTF-8, where the default one would throw.
  std::string text = envelope.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  if (text.size() > limit) return text.size();
  return text;
}

BridgeAnswer limitRefusal(std::size_t bytes, std::size_t limit) {
  return BridgeAnswer::reject("the answer of " + std::to_string(bytes) +
                              " bytes is over the bridge's limit of " + std::to_string(limit) +
                              " bytes");
}

}  // namespace

std::string encodeBridgeAnswer(const BridgeAnswer& answer, std::size_t limit) {
  auto text = answerText(answer, limit);
  if (auto* made = std::get_if<std::string>(&text)) return std::move(*made);
  // The refusal is encoded with the largest possible limit, so it always comes back as text, even
  // when it is longer than the caller's limit.
  return std::get<std::string>(answerText(limitRefusal(std::get<std::size_t>(text), limit),
                                          std::numeric_limits<std::size_t>::max()));
}

BridgeAnswerText sealBridgeAnswer(BridgeAnswer answer, std::size_t limit) {
  // The value is freed when this returns, on the thread that sealed it.
  return {encodeBridgeAnswer(answer, limit), nullptr};
}

std::string replaceLoneSurrogateEscapes(std::string_view json) {
  std::string out;
  // Each replacement is six characters for six, so the output is as long as the input.
  out.reserve(json.size());
  bool inString = false;
  std::size_t i = 0;
  while (i < json.size()) {
    const char c = json[i];
    if (!inString) {
      inString = c == '"';
      out += c;
      ++i;
      continue;
    }
    if (c == '"') {
      inString = false;
      out += c;
      ++i;
      continue;
    }
    // A backslash at the very end is copied as it is, leaving the parser to reject the text.
    if (c != '\\' || i + 1 >= json.size()) {
      out += c;
      ++i;
      continue;
    }
    const std::optional<unsigned> unit = unicodeEscapeAt(json, i);
    if (!unit) {  // any other escape: copy it whole, so its second character is not re-read
      out.append(json.substr(i, 2));
      i += 2;
      continue;
    }
    if (isHighSurrogate(*unit)) {
      const std::optional<unsigned> next = unicodeEscapeAt(json, i + 6);
      if (next && isLowSurrogate(*next)) {
        out.append(json.substr(i, 12));
        i += 12;
        continue;
      }
      out += "\\ufffd";
    } else if (isLowSurrogate(*unit)) {
      out += "\\ufffd";
    } else {
      out.append(json.substr(i, 6));
    }
    i += 6;
  }
  return out;
}

// Tracks strings and escapes so that brackets in text do not count: "[[" in quotes gives 0, while
// [[]] gives 2.
int jsonNestingDepth(std::string_view text) {
  int depth = 0, deepest = 0;
  bool inString = false, escaped = false;
  for (char c : text) {
    if (inString) {
      if (escaped)
        escaped = false;
      else if (c == '\\')
        escaped = true;
      else if (c == '"')
        inString = false;
      continue;
    }
    if (c == '"')
      inString = true;
    else if (c == '[' || c == '{')
      deepest = std::max(deepest, ++depth);
    else if (c == ']' || c == '}')
      --depth;
  }
  return deepest;
}

}  // namespace corvane
