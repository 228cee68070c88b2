#pragma once
// A module: a named facility of the shell with an optional start-up script for pages.

#include <optional>
#include <string>

#include "shell/page_script.hpp"

namespace corvane {

struct Module {
  std::string name;
  std::optional<PageScript> pageScript;
};

}  // namespace corvane
