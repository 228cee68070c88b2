/*
 * Chooses the Content-Type for a body from its leading bytes and, failing that, from the extension
 * of its path. Sniffing tries container formats first, then fixed signatures, then HTML and XML
 * markup after any leading whitespace, and the first match wins. An empty result means that
 * nothing was recognised. Paths ending in ".svg" skip sniffing, and a plain text verdict gives way
 * to the extension.
 */
#include "shell/origin/content_type.hpp"

#include <array>
#include <string_view>

namespace corvane {
namespace {

using Bytes = std::span<const std::uint8_t>;

// Tab, line feed, form feed, carriage return and space; vertical tab is not among them.
bool isWhitespaceByte(std::uint8_t b) {
  return b == 0x09 || b == 0x0A || b == 0x0C || b == 0x0D || b == 0x20;
}

std::uint8_t asciiUpper(std::uint8_t b) { return (b >= 'a' && b <= 'z') ? b - 32 : b; }

// Checks the length first, so short content is a plain mismatch and never read past its end. A
// pattern of 5 bytes at offset 257 needs at least 262 bytes. The cast matters because char may be
// signed, and then a pattern byte such as 0x89 would never equal the unsigned data.
bool hasAt(Bytes data, std::size_t offset, std::string_view pattern) {
  if (data.size() < offset + pattern.size()) return false;
  for (std::size_t i = 0; i < pattern.size(); ++i)
    if (data[offset + i] != static_cast<std::uint8_t>(pattern[i])) return false;
  return true;
}

// Tag-like patterns are matched after leading whitespace, without regard to ASCII case, and
// must be followed by a space or ">" so that "<Bogus" is not "<B".
bool matchesTag(Bytes data, std::size_t start, std::string_view upperPattern) {
  // The extra byte is the terminator: "<P" needs three bytes, so content that ends right after the
  // tag name doesn't match.
  if (data.size() < start + upperPattern.size() + 1) return false;
  for (std::size_t i = 0; i < upperPattern.size(); ++i)
    if (asciiUpper(data[start + i]) != static_cast<std::uint8_t>(upperPattern[i])) return false;
  std::uint8_t terminator = data[start + upperPattern.size()];
  return terminator == ' ' || terminator == '>';
}

// Patterns must be in upper case, because only the content is folded before comparing. Keep the
// size equal to the number of entries: a size too large would leave empty patterns, which match
// any content that starts with ">".
constexpr std::array<std::string_view, 17> kHtmlPatterns = {"<!DOCTYPE HTML",
                                                            "<HTML",
                                                            "<HEAD",
                                                            "<SCRIPT",
                                                            "<IFRAME",
                                                            "<H1",
                                                            "<DIV",
                                                            "<FONT",
                                                            "<TABLE",
                                                            "<A",
                                                            "<STYLE",
                                                            "<TITLE",
                                                            "<B",
                                                            "<BODY",
                                                            "<BR",
                                                            "<P",
                                                            "<!--"};

struct Signature {
  std::size_t offset;
  // A view that carries its length, so that signatures can hold zero bytes. The sv suffix in the
  // table keeps them, where a plain C string would end at the first one.
  std::string_view bytes;
  const char* type;
};

using namespace std::string_view_literals;

// Fixed leading bytes of common formats. Order matters only where one signature is a prefix of
// another, so the longer ones come first.
const Signature kSignatures[] = {
    {0, "\x89PNG\r\n\x1A\n"sv, "image/png"},
    {0, "GIF87a"sv, "image/gif"},
    {0, "GIF89a"sv, "image/gif"},
    {0, "\xFF\xD8\xFF"sv, "image/jpeg"},
    {0, "\x00\x00\x01\x00"sv, "image/x-icon"},
    {0, "\x00\x00\x02\x00"sv, "image/x-icon"},
    {0, "II*\x00"sv, "image/tiff"},
    {0, "MM\x00*"sv, "image/tiff"},
    {0, "BM"sv, "image/bmp"},
    {0, "OggS\x00"sv, "application/ogg"},
    {0, "ID3"sv, "audio/mpeg"},
    {0, "fLaC"sv, "audio/flac"},
    {0, "MThd\x00\x00\x00\x06"sv, "audio/midi"},
    {0, "wOFF"sv, "font/woff"},
    {0, "wOF2"sv, "font/woff2"},
    {0, "\x00\x01\x00\x00"sv, "font/ttf"},
    {0, "OTTO"sv, "font/otf"},
    {0, "ttcf"sv, "font/collection"},
    {0, "PK\x03\x04"sv, "application/zip"},
    {0, "\x1F\x8B\x08"sv, "application/gzip"},
    {0, "Rar!\x1A\x07"sv, "application/vnd.rar"},
    {0, "7z\xBC\xAF\x27\x1C"sv, "application/x-7z-compressed"},
    {0, "BZh"sv, "application/x-bzip2"},
    {0,
     "\xFD"
     "7zXZ\x00"sv,
     "application/x-xz"},
    {0, "\x28\xB5\x2F\xFD"sv, "application/zstd"},
    {257, "ustar"sv, "application/x-tar"},
    {0, "%PDF-"sv, "application/pdf"},
    {0, "%!PS-Adobe-"sv, "application/postscript"},
    {0, "{\\rtf"sv, "application/rtf"},
    {0, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"sv, "application/x-ole-storage"},
    {0,
     "\x7F"
     "ELF"sv,
     "application/x-executable"},
    {0, "MZ"sv, "application/vnd.microsoft.portable-executable"},
    {0, "\xCF\xFA\xED\xFE"sv, "application/x-mach-binary"},
    {0, "\xCE\xFA\xED\xFE"sv, "application/x-mach-binary"},
    {0,
     "\x00"
     "asm"sv,
     "application/wasm"},
    {0, "#!"sv, "text/x-shellscript"},
    {0, "\xEF\xBB\xBF"sv, "text/plain"},
    {0, "\xFE\xFF"sv, "text/plain"},
    {0, "\xFF\xFE"sv, "text/plain"},
};

// Container formats whose type is named a few bytes in.
const char* sniffContainer(Bytes data) {
  // RIFF files hold a length in bytes 4 to 7, so the kind is read at offset 8. An unlisted kind
  // falls through to the later checks.
  if (hasAt(data, 0, "RIFF")) {
    if (hasAt(data, 8, "WEBPVP")) return "image/webp";
    if (hasAt(data, 8, "WAVE")) return "audio/wav";
    if (hasAt(data, 8, "AVI ")) return "video/x-msvideo";
  }
  if (hasAt(data, 0, "FORM") && hasAt(data, 8, "AIFF")) return "audio/aiff";
  // The brand follows "ftyp" at offset 8. Brands not listed here are all reported as MP4 video.
  if (hasAt(data, 4, "ftyp")) {
    if (hasAt(data, 8, "avif")) return "image/avif";
    if (hasAt(data, 8, "heic")) return "image/heic";
    if (hasAt(data, 8, "M4A ")) return "audio/mp4";
    return "video/mp4";
  }
  // WebM and Matroska share these four bytes and differ in the document type named in the header,
  // which is searched for in the first 64 bytes at most.
  if (hasAt(data, 0, "\x1A\x45\xDF\xA3")) {
    std::string_view head(reinterpret_cast<const char*>(data.data()),
                          std::min<std::size_t>(data.size(), 64));
    return head.find("webm") != std::string_view::npos ? "video/webm" : "video/x-matroska";
  }
  return nullptr;
}

}  // namespace

std::string sniffContentType(Bytes content) {
  // Containers must come before the signatures. An MP4 whose first box is 256 bytes long begins 00
  // 00 01 00, which is also the icon signature, and would otherwise be taken for an icon.
  if (const char* type = sniffContainer(content)) return type;
  for (const Signature& signature : kSignatures)
    if (hasAt(content, signature.offset, signature.bytes)) return signature.type;

  // Only markup may follow whitespace; the signatures above were tested at fixed offsets. If the
  // content is all whitespace, start equals its size and the checks below fail on length.
  std::size_t start = 0;
  while (start < content.size() && isWhitespaceByte(content[start])) ++start;
  for (std::string_view pattern : kHtmlPatterns)
    if (matchesTag(content, start, pattern)) return "text/html";
  // Unlike the tags, this is matched in exact case and needs no terminator.
  if (hasAt(content, start, "<?xml")) return "text/xml";
  return {};
}

std::string contentTypeForExtension(std::string_view path) {
  // The last dot counts, so "app.min.js" gives "js". A dot in a folder name counts too:
  // "v1.2/readme" gives "2/readme", which is not in the table and so ends as HTML.
  std::size_t dot = path.rfind('.');
  std::string_view extension = dot == std::string_view::npos ? "" : path.substr(dot + 1);
  struct Entry {
    std::string_view extension;
    const char* type;
  };
  // Extensions are compared in exact case, so "JS" is not found and gets the HTML default.
  static constexpr Entry kTable[] = {
      {"js", "text/javascript"},
      {"mjs", "text/javascript"},
      {"css", "text/css"},
      {"less", "text/css"},
      {"sass", "text/css"},
      {"styl", "text/css"},
      {"csv", "text/csv"},
      {"html", "text/html"},
      {"ico", "image/vnd.microsoft.icon"},
      {"json", "application/json"},
      {"jsonld", "application/ld+json"},
      {"mp4", "video/mp4"},
      {"bin", "application/octet-stream"},
      {"rtf", "application/rtf"},
      {"svg", "image/svg+xml"},
      {"txt", "text/plain"},
  };
  if (dot != std::string_view::npos)
    for (const Entry& entry : kTable)
      if (entry.extension == extension) return entry.type;
  return "text/html";
}

std::string chooseContentType(Bytes content, std::string_view path) {
  // An SVG that opens with "<?xml" would be sniffed as text/xml, so for this suffix the extension
  // decides alone.
  if (!path.ends_with(".svg")) {
    std::string sniffed = sniffContentType(content);
    // Sniffing says text/plain only for a byte order mark, which tells the encoding and not the
    // format. A script saved with such a mark still gets text/javascript from its extension.
    if (!sniffed.empty() && sniffed != "text/plain") return sniffed;
  }
  return contentTypeForExtension(path);
}

}  // namespace corvane
