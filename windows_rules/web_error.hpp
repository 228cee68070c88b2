#pragma once
// What the Windows engine's error status for a failed navigation means for the window: the
// shell's page with a reason, or nothing (the load was stopped or replaced, or the server
// answered and its own page stands).

#include <optional>

#include "shell/seam/load_failure.hpp"

namespace corvane {

// `status` is the engine's COREWEBVIEW2_WEB_ERROR_STATUS value.
std::optional<LoadFailure> loadFailureOfWebError(int status);

}  // namespace corvane
