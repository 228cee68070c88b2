#pragma once
// The Windows engine's context-menu items by the names it gives them (English, lower camel case),
// in the portable terms of shell/seam/context_menu.hpp. The engine does not publish its whole
// list: a name not here is Unknown and stays in the menu as the engine made it.

#include <string_view>

#include "shell/seam/context_menu.hpp"

namespace corvane {

ContextItem contextItemOfEngineName(std::string_view name);

}  // namespace corvane
