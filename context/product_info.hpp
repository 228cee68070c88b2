/*
 * Holds the product's descriptive texts beside its parsed version; brace initialisation relies on
 * the field order.
 */
#pragma once

#include <string>

#include "context/semantic_version.hpp"

namespace corvane {

struct ProductInfo {
  std::string name;
  SemanticVersion version;
  std::string authors;
  std::string description;
  std::string packageName;
};

}  // namespace corvane
