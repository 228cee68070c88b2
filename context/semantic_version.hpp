#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "support/result.hpp"

namespace corvane {

struct SemanticVersion {
  std::uint64_t major = 0;
  std::uint64_t minor = 0;
  std::uint64_t patch = 0;
  std::string preRelease;     // dot-separated identifiers, empty when none
  std::string buildMetadata;  // dot-separated identifiers, empty when none

  std::string toString() const;
  bool operator==(const SemanticVersion&) const = default;
};

// Strict semantic-version syntax: "MAJOR.MINOR.PATCH[-PRE][+BUILD]", numbers without leading
// zeros, identifiers of [0-9A-Za-z-], numeric pre-release identifiers without leading zeros.
Result<SemanticVersion> parseSemanticVersion(std::string_view text);

}  // namespace corvane
