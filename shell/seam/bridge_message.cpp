#include "shell/seam/bridge_message.hpp"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <variant>
#include <vector>

#include "support/text.hpp"

namespace corvane {
namespace {

bool isHex(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

unsigned hexValue(char c) {
  if (c >= '0' && c <= '9') return static_cast<unsigned>(c - '0');
  return static_cast<unsigned>((c | 0x20) - 'a' + 10);
}

// The code unit of a "\uXXXX" escape starting at `at`, if there is one.
std::optional<unsigned> unicodeEscapeAt(std::string_view text, std::size_t at) {
  if (at + 6 > text.size() || text[at] != '\\' || text[at + 1] != 'u') return std::nullopt;
  unsigned unit = 0;
  for (std::size_t i = at + 2; i < at + 6; ++i) {
    if (!isHex(text[i])) return std::nullopt;
    unit = unit * 16 + hexValue(text[i]);
  }
  return unit;
}

bool isHighSurrogate(unsigned unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool isLowSurrogate(unsigned unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The length of "[b0,b1,...]" for these bytes.
std::size_t byteArrayTextSize(const std::vector<std::uint8_t>& bytes) {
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
    if (byte >= 10) text += static_cast<char>('0' + byte / 10 % 10);
    text += static_cast<char>('0' + byte % 10);
  }
  text += ']';
}

// The answer's text, or how long it would be when that is over the limit.
std::variant<std::string, std::size_t> answerText(const BridgeAnswer& answer, std::size_t limit) {
  if (answer.resolved && answer.value.is_binary()) {
    constexpr std::string_view kOpen = R"({"ok":true,"value":)";
    const std::vector<std::uint8_t>& bytes = answer.value.get_binary();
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
  if (answer.text) return *answer.text;
  auto text = answerText(answer, limit);
  if (auto* made = std::get_if<std::string>(&text)) return std::move(*made);
  return std::get<std::string>(answerText(limitRefusal(std::get<std::size_t>(text), limit),
                                          std::numeric_limits<std::size_t>::max()));
}

std::string takeBridgeAnswerText(BridgeAnswer&& answer) {
  if (answer.text) return std::move(*answer.text);
  return encodeBridgeAnswer(answer);
}

BridgeAnswer sealBridgeAnswer(BridgeAnswer answer, std::size_t limit) {
  if (answer.text) return answer;
  auto text = answerText(answer, limit);
  if (auto* made = std::get_if<std::string>(&text))
    return {answer.resolved, nullptr, std::move(answer.error), std::move(*made)};
  BridgeAnswer refusal = limitRefusal(std::get<std::size_t>(text), limit);
  refusal.text = encodeBridgeAnswer(refusal, std::numeric_limits<std::size_t>::max());
  return refusal;
}

std::optional<std::string> bridgeMessageFromUrl(std::string_view url, std::string_view endpoint) {
  if (!url.starts_with(endpoint)) return std::nullopt;
  std::string_view rest = url.substr(endpoint.size());
  const std::size_t slash = rest.find('/');
  if (slash == 0 || slash == std::string_view::npos) return std::nullopt;
  if (!std::all_of(rest.begin(), rest.begin() + static_cast<std::ptrdiff_t>(slash), isDigit))
    return std::nullopt;
  rest.remove_prefix(slash + 1);
  // The page script encodes "?" and "#"; a URL that has either was not written by it.
  if (rest.find_first_of("?#") != std::string_view::npos) return std::nullopt;
  return percentDecode(rest);
}

namespace {

bool isDocumentToken(std::string_view text) {
  return text.size() == kDocumentTokenDigits && std::all_of(text.begin(), text.end(), [](char c) {
           return isDigit(c) || (c >= 'a' && c <= 'f');
         });
}

}  // namespace

std::optional<BridgeWebMessage> parseBridgeWebMessage(std::string_view text) {
  constexpr std::size_t kMaxIdDigits = 15;  // a page's counter stays exact in a double
  const std::size_t keyEnd = text.find(' ');
  if (keyEnd == std::string_view::npos) return std::nullopt;
  const std::size_t idEnd = text.find(' ', keyEnd + 1);
  if (idEnd == std::string_view::npos) return std::nullopt;
  const std::string_view id = text.substr(keyEnd + 1, idEnd - keyEnd - 1);
  const std::size_t dot = id.find('.');
  if (dot == std::string_view::npos) return std::nullopt;
  const std::string_view document = id.substr(0, dot);
  const std::string_view number = id.substr(dot + 1);
  if (!isDocumentToken(document) || number.empty() || number.size() > kMaxIdDigits ||
      !std::all_of(number.begin(), number.end(), isDigit))
    return std::nullopt;
  return BridgeWebMessage{std::string(text.substr(0, keyEnd)), std::string(id),
                          std::string(document), std::string(text.substr(idEnd + 1))};
}

std::optional<DocumentIntroduction> parseDocumentIntroduction(std::string_view text) {
  constexpr std::string_view kWord = " document ";
  const std::size_t keyEnd = text.find(' ');
  if (keyEnd == std::string_view::npos || text.substr(keyEnd, kWord.size()) != kWord)
    return std::nullopt;
  const std::string_view document = text.substr(keyEnd + kWord.size());
  if (!isDocumentToken(document)) return std::nullopt;
  return DocumentIntroduction{std::string(text.substr(0, keyEnd)), std::string(document)};
}

bool DocumentTokens::introduce(std::string_view token) {
  if (current_) return false;
  current_ = std::string(token);
  return true;
}

std::string encodeBridgeWebMessageAnswer(std::string_view id, BridgeAnswer answer) {
  const std::string text = takeBridgeAnswerText(std::move(answer));
  std::string message;
  message.reserve(id.size() + 1 + text.size());
  return message.append(id).append(1, ' ').append(text);
}

std::string replaceLoneSurrogateEscapes(std::string_view json) {
  std::string out;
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
