#pragma once

#include <vector>

#include "shell/module.hpp"

namespace corvane {

// The shell's built-in modules in registration order; they follow the program's own modules.
std::vector<Module> builtInModules();

}  // namespace corvane
