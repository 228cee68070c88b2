#pragma once
// Everything the stand-in delivers (completions, events) arrives the way the runtime delivers
// it: later, from the program's own message loop, never inside the call that caused it.

// <windows.h> must come first: the other system headers build on its types.
#include <windows.h>

#include <functional>

namespace corvane::standin {

// Runs `task` from a thread timer of the calling thread, after at least `delayMs`.
void later(UINT delayMs, std::function<void()> task);

}  // namespace corvane::standin
