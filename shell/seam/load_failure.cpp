#include "shell/seam/load_failure.hpp"

#include <array>
#include <string>

#include "support/url.hpp"

namespace corvane {

bool windowCanShow(std::string_view url, std::string_view localScheme) {
  static constexpr std::array<std::string_view, 5> kShown{"https", "http", "about", "data", "blob"};
  const auto scheme = readScheme(url);
  if (!scheme) return false;
  if (*scheme == localScheme) return true;
  for (std::string_view shown : kShown)
    if (*scheme == shown) return true;
  return false;
}

}  // namespace corvane
