#pragma once
// The start-up timeline, for the benchmarks only. Built with the CMake option
// CORVANE_STARTUP_TIMELINE, each mark writes one line to standard error the first time it is
// reached: "corvane timeline: <seconds on the monotonic clock> <what>" (bench/startup.py reads
// them). Off, as in every build that ships, a mark compiles to nothing.

#include <string_view>

namespace corvane {

#if CORVANE_STARTUP_TIMELINE
// Any thread. The mark is `what` followed by `detail`; the two stay apart so that a call site
// builds no string when the timeline is off.
void markStartup(std::string_view what, std::string_view detail = {});
#else
inline void markStartup(std::string_view, std::string_view = {}) {}
#endif

}  // namespace corvane
