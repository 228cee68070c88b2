#pragma once

namespace corvane {

// The whole life of the program; ends the process with 0 after the last window is closed or with
// 101 after a start-up failure. Never returns.
[[noreturn]] void runShell();

}  // namespace corvane
