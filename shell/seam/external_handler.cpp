/*
 * Builds the words of the question asked before an address goes to another program. The scheme
 * picks the program's name, which goes into both the title and the detail, and the address passes
 * through shownAddress on its way into the detail.
 */
#include "shell/seam/external_handler.hpp"

#include "support/url.hpp"

namespace corvane {
namespace {

// Cut at a character's start, never inside one of UTF-8's multi-byte sequences.
std::string shownAddress(std::string_view url) {
  if (url.size() <= kShownAddressLength) return std::string(url);
  // The text is longer than 200 bytes here, so url[200] can be read. With a two-byte character at
  // bytes 199 and 200, byte 200 is a continuation byte, end steps back to 199 and the whole
  // character is left out.
  std::size_t end = kShownAddressLength;
  while (end > 0 && (static_cast<unsigned char>(url[end]) & 0xC0) == 0x80) --end;
  return std::string(url.substr(0, end)) + "\u2026";
}

}  // namespace

std::optional<ExternalHandlerQuestion> externalHandlerQuestion(std::string_view url,
                                                               bool userStarted) {
  const auto scheme = readScheme(url);
  if (!userStarted || !scheme) return std::nullopt;
  const char* program = nullptr;
  if (*scheme == "mailto") program = "mail program";
  if (*scheme == "tel") program = "telephony program";
  // A scheme that matched neither name leaves program null, so this test must come before the
  // texts are put together from it.
  if (!program) return std::nullopt;
  ExternalHandlerQuestion question;
  question.title = std::string("Open the ") + program + "?";
  question.detail = "The page asks to open " + shownAddress(url) + " with the " + program +
                    " your system uses. The page stays as it is.";
  question.open = "Open";
  question.cancel = "Cancel";
  return question;
}

}  // namespace corvane
