/*
 * Reads the text messages that report file drags, and decides from a drag's URI list who handles
 * it. parseFileDropWebMessage splits a message into words, looks the second one up in kKinds and
 * reads the position with coordinate. isFileDropWebMessage looks at that second word alone, so a
 * badly formed report still counts as a report there while the parse gives nothing.
 */
#include "shell/seam/file_drop.hpp"

#include <array>
#include <charconv>
#include <string>
#include <utility>

#include "support/url.hpp"

namespace corvane {
namespace {

constexpr std::array<std::pair<std::string_view, FileDropEvent::Kind>, 4> kKinds{{
    {"drag-enter", FileDropEvent::Kind::Enter},
    {"drag-over", FileDropEvent::Kind::Over},
    {"drag-drop", FileDropEvent::Kind::Drop},
    {"drag-leave", FileDropEvent::Kind::Leave},
}};

// The text split at single spaces; empty words (two spaces in a row) are kept, so that they fail.
std::vector<std::string_view> words(std::string_view text) {
  std::vector<std::string_view> found;
  // The piece after the last space is always added, so the result is never empty: an empty text
  // gives one empty word. "k drag-leave " with its trailing space gives three words, and the count
  // check for a leave turns it down.
  for (std::size_t start = 0;;) {
    const std::size_t end = text.find(' ', start);
    found.push_back(text.substr(start, end == std::string_view::npos ? end : end - start));
    if (end == std::string_view::npos) return found;
    start = end + 1;
  }
}

std::optional<FileDropEvent::Kind> kindNamed(std::string_view name) {
  for (const auto& [text, kind] : kKinds)
    if (text == name) return kind;
  return std::nullopt;
}

// A decimal integer as the script writes one: an optional minus, then at most 15 digits.
std::optional<std::int64_t> coordinate(std::string_view text) {
  const std::string_view digits = text.substr(!text.empty() && text.front() == '-' ? 1 : 0);
  // The minus is not counted, and a lone "-" leaves no digits. Fifteen digits always fit in 64
  // bits.
  if (digits.empty() || digits.size() > 15) return std::nullopt;
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops at the first character it cannot use and still reports success: "12.5" reads
  // as 12 with end at the point. Only the comparison with the end of the text rejects it.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace

ForeignDragOwner ownerOfForeignDrag(const std::vector<std::string>& uris) {
  bool script = false;
  for (const std::string& uri : uris) {
    const std::string scheme = readScheme(uri).value_or("");
    // A file anywhere in the list decides at once, even after a script address, so script only
    // counts once the whole list has been read. An empty list goes to the engine.
    if (scheme == "file") return ForeignDragOwner::Shell;
    script = script || scheme == "javascript";
  }
  return script ? ForeignDragOwner::Nobody : ForeignDragOwner::Engine;
}

bool isFileDropWebMessage(std::string_view text) {
  const std::size_t keyEnd = text.find(' ');
  if (keyEnd == std::string_view::npos) return false;
  const std::string_view rest = text.substr(keyEnd + 1);
  // Without a second space find gives npos, and substr then takes all that is left, as in "k
  // drag-leave".
  return kindNamed(rest.substr(0, rest.find(' '))).has_value();
}

std::optional<FileDropWebMessage> parseFileDropWebMessage(std::string_view text) {
  const std::vector<std::string_view> parts = words(text);
  if (parts.size() < 2 || parts[0].empty()) return std::nullopt;
  const auto kind = kindNamed(parts[1]);
  if (!kind) return std::nullopt;
  FileDropWebMessage message{std::string(parts[0]), *kind, {}};
  if (*kind == FileDropEvent::Kind::Leave)
    return parts.size() == 2 ? std::optional(std::move(message)) : std::nullopt;
  // Exactly four words, so a missing coordinate or a fifth word fails before parts[2] and parts[3]
  // are read.
  if (parts.size() != 4) return std::nullopt;
  const auto x = coordinate(parts[2]);
  const auto y = coordinate(parts[3]);
  if (!x || !y) return std::nullopt;
  message.position = {*x, *y};
  return message;
}

}  // namespace corvane
