#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace corvane {

// The type a file signature announces, or empty when no signature matches. "text/plain" answers
// (byte-order marks) are reported too; the caller decides what they are worth.
std::string sniffContentType(std::span<const std::uint8_t> content);

// The extension table: the text after the last "." of the path, compared exactly; everything
// unknown is served as HTML.
std::string contentTypeForExtension(std::string_view path);

// Signature first (never for ".svg"; "text/plain" counts as no match), then the extension.
std::string chooseContentType(std::span<const std::uint8_t> content, std::string_view path);

}  // namespace corvane
