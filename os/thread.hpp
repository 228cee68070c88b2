#pragma once

#include <cstddef>
#include <functional>

#include "support/result.hpp"

namespace corvane {

// Runs `work` on a new thread and waits until it ends. The thread gets `stackBytes` of stack as
// reserved address space (pages are committed only as they are touched) and carries `name` for
// debuggers and process listings; Linux keeps the first 15 characters of it. The error is the
// operating system's own account of why the thread could not be made; `work` then never ran.
// `work` must not throw: nothing could catch it on the new thread.
Result<void> runOnOwnThread(const char* name, std::size_t stackBytes, std::function<void()> work);

}  // namespace corvane
