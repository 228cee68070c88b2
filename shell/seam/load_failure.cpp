#include "shell/seam/load_failure.hpp"

#include <array>
#include <string>

namespace corvane {
namespace {

// The scheme in lower case, as a URL parser reads it at the start of an absolute address; empty
// when the text has none.
std::string schemeOf(std::string_view url) {
  const std::size_t colon = url.find(':');
  if (colon == std::string_view::npos || colon == 0) return {};
  std::string scheme;
  for (const char c : url.substr(0, colon)) {
    const bool alpha = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    const bool other = (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
    if (!alpha && (scheme.empty() || !other)) return {};
    scheme += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  }
  return scheme;
}

}  // namespace

bool windowCanShow(std::string_view url, std::string_view localScheme) {
  static constexpr std::array<std::string_view, 5> kShown{"https", "http", "about", "data", "blob"};
  const std::string scheme = schemeOf(url);
  if (scheme.empty()) return false;
  if (scheme == localScheme) return true;
  for (std::string_view shown : kShown)
    if (scheme == shown) return true;
  return false;
}

}  // namespace corvane
