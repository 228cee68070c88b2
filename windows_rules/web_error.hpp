#pragma once
// What the Windows engine's error status for a navigation of the window's document says went
// wrong, in the terms the shell's table of load failures reads (shell/seam/load_failure.hpp).

#include "shell/seam/load_failure.hpp"

namespace corvane {

// `status` is the engine's COREWEBVIEW2_WEB_ERROR_STATUS value; one the engine adds later is an
// error it does not name.
LoadError loadErrorOfWebError(int status);

}  // namespace corvane
