/*
 * Takes apart the texts a page's script sends over the bridge and builds parts of the answers. A
 * message arrives either inside a URL or as a web message of key, id and body, and a document
 * introduces itself with a third form. The parsers check form only and give nothing for a
 * malformed text; they hand the key on without judging it.
 */
#include "shell/seam/bridge_message.hpp"

#include <algorithm>

#include "support/text.hpp"

namespace corvane {
namespace {

// Unlike std::isdigit, this ignores the locale and accepts a negative char.
bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

HttpResponse bridgeAnswerHead(std::string_view senderOrigin) {
  HttpResponse head;
  head.headers = {{"Content-Type", "application/json"}, {"Cache-Control", "no-store"}};
  // Without this header a browser keeps a cross-origin answer from the page's script.
  if (!senderOrigin.empty())
    head.headers.emplace_back("Access-Control-Allow-Origin", std::string(senderOrigin));
  return head;
}

std::optional<std::string> bridgeMessageFromUrl(std::string_view url, std::string_view endpoint) {
  if (!url.starts_with(endpoint)) return std::nullopt;
  std::string_view rest = url.substr(endpoint.size());
  const std::size_t slash = rest.find('/');
  // After the endpoint, "12/%7B%7D" has its slash at 2 and yields "{}"; "/x" and "12" are refused.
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
  // Uppercase hex digits are refused, so a token has one spelling.
  return text.size() == kDocumentTokenDigits && std::all_of(text.begin(), text.end(), [](char c) {
           return isDigit(c) || (c >= 'a' && c <= 'f');
         });
}

}  // namespace

std::optional<BridgeWebMessage> parseBridgeWebMessage(std::string_view text) {
  constexpr std::size_t kMaxIdDigits = 15;  // a page's counter stays exact in a double
  const std::size_t keyEnd = text.find(' ');
  if (keyEnd == std::string_view::npos) return std::nullopt;
  // Only the first two spaces separate fields; later ones belong to the body.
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
  // parseBridgeWebMessage refuses this form, because its second field, "document", has no dot.
  if (keyEnd == std::string_view::npos || text.substr(keyEnd, kWord.size()) != kWord)
    return std::nullopt;
  const std::string_view document = text.substr(keyEnd + kWord.size());
  if (!isDocumentToken(document)) return std::nullopt;
  return DocumentIntroduction{std::string(text.substr(0, keyEnd)), std::string(document)};
}

bool DocumentTokens::introduce(std::string_view token) {
  // The first token stays: another introduction, even with the same token, returns false.
  if (current_) return false;
  current_ = std::string(token);
  return true;
}

std::string encodeBridgeWebMessageAnswer(std::string_view id, const BridgeAnswerText& answer) {
  const std::string& text = answer.text;
  std::string message;
  message.reserve(id.size() + 1 + text.size());
  // A parsed id contains no space, so the first space marks where the answer's text begins.
  return message.append(id).append(1, ' ').append(text);
}

}  // namespace corvane
