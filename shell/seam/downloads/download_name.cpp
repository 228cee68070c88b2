#include "shell/seam/downloads/download_name.hpp"

#include <cstdint>

#include "support/text.hpp"

namespace corvane {
namespace {

// Extensions longer than this are part of the name: nothing is kept whole at the stem's cost.
constexpr std::size_t kExtensionBytes = 16;

std::size_t sequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xF0) return 4;
  if (lead >= 0xE0) return 3;
  return 2;
}

std::uint32_t codePoint(std::string_view text, std::size_t at, std::size_t length) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
  if (length == 1) return byte(0);
  std::uint32_t value = byte(0) & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) value = (value << 6) | (byte(i) & 0x3F);
  return value;
}

// Characters a file name must not hold: separators, controls (C0, DEL, C1), and the marks that
// reorder text on screen, which can make "txt.exe" read as "exe.txt".
bool unwanted(std::uint32_t c) {
  return c == '/' || c == '\\' || c < 0x20 || (c >= 0x7F && c <= 0x9F) ||
         (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) || c == 0x200E ||
         c == 0x200F || c == 0x061C;
}

std::string replaceUnwanted(std::string_view text) {
  std::string out;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t length = sequenceLength(static_cast<unsigned char>(text[at]));
    if (unwanted(codePoint(text, at, length)))
      out += '_';
    else
      out.append(text.substr(at, length));
    at += length;
  }
  return out;
}

std::string collapseDots(const std::string& text) {
  std::string out;
  for (char c : text)
    if (c != '.' || out.empty() || out.back() != '.') out += c;
  return out;
}

bool trimmedAtStart(char c) { return c == '.' || c == ' '; }
bool trimmedAtEnd(char c) { return c == '.' || c == ' '; }

std::string trim(std::string text) {
  std::size_t first = 0;
  while (first < text.size() && trimmedAtStart(text[first])) ++first;
  std::size_t last = text.size();
  while (last > first && trimmedAtEnd(text[last - 1])) --last;
  return text.substr(first, last - first);
}

// Where the extension starts ("report.csv" -> 6); the end when the name has none. A leading dot
// starts no extension.
std::size_t extensionAt(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0 || name.size() - dot > kExtensionBytes + 1)
    return name.size();
  return dot;
}

// The longest prefix of at most `bytes` that ends between two characters.
std::string_view utf8Prefix(std::string_view text, std::size_t bytes) {
  if (text.size() <= bytes) return text;
  std::size_t end = bytes;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return text.substr(0, end);
}

std::string bounded(std::string name) {
  if (name.size() <= kDownloadNameBytes) return name;
  const std::size_t dot = extensionAt(name);
  const std::string extension = name.substr(dot);
  const std::string stem(utf8Prefix(name.substr(0, dot), kDownloadNameBytes - extension.size()));
  return trim(stem) + extension;
}

}  // namespace

std::string plainDownloadName(std::string_view suggested) {
  std::string name = bounded(trim(collapseDots(replaceUnwanted(utf8Lossy(suggested)))));
  // Shortening can leave a stem of spaces or dots only; what remains must still be a name.
  name = trim(collapseDots(name));
  return name.empty() ? "download" : name;
}

std::string numberedDownloadName(std::string_view plainName, unsigned number) {
  if (number == 0) return std::string(plainName);
  const std::size_t dot = extensionAt(plainName);
  return std::string(plainName.substr(0, dot)) + " (" + std::to_string(number) + ")" +
         std::string(plainName.substr(dot));
}

std::string temporaryDownloadName(std::string_view finalName, std::string_view token) {
  return "." + std::string(finalName) + "." + std::string(token) + ".part";
}

}  // namespace corvane
