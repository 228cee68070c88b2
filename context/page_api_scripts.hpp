#pragma once

#include <string>
#include <vector>

namespace corvane {

// The global page interface, then the URL opener's addition to it. Both call native commands
// through the bridge's invoke function, which the shell's own bridge script provides.
std::vector<std::string> corvanePageApiScripts();

}  // namespace corvane
