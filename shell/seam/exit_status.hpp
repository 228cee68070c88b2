#pragma once

namespace corvane {

// The process's exit status when start-up fails (a window or its web view could not be made,
// the event loop could not run); 0 is the last window closing.
inline constexpr int kExitFailure = 101;

}  // namespace corvane
