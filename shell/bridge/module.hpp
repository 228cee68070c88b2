#pragma once
// A module: a named facility of the shell, with an optional start-up script for pages and the
// commands pages may call as "plugin:<name>|<command>".

#include <optional>
#include <string>

#include "shell/bridge/command.hpp"
#include "shell/seam/page_script.hpp"

namespace corvane {

struct Module {
  std::string name;
  std::optional<PageScript> pageScript;
  CommandTable commands;
};

}  // namespace corvane
