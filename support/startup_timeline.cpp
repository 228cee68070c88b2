#include "startup_timeline.hpp"

#if CORVANE_STARTUP_TIMELINE
#include <chrono>
#include <cstdio>
#include <mutex>
#include <set>
#include <string>

namespace corvane {

void markStartup(std::string_view what, std::string_view detail) {
  // On Linux the steady clock is CLOCK_MONOTONIC, the clock the benchmark reads at the spawn.
  const auto now = std::chrono::steady_clock::now().time_since_epoch();
  const long long micros = std::chrono::duration_cast<std::chrono::microseconds>(now).count();
  static std::mutex guard;
  static std::set<std::string, std::less<>> seen;
  std::string mark(what);
  mark += detail;
  std::lock_guard lock(guard);
  if (seen.contains(mark) || seen.size() >= 64) return;
  std::fprintf(stderr, "corvane timeline: %lld.%06lld %s\n", micros / 1000000, micros % 1000000,
               mark.c_str());
  seen.insert(std::move(mark));
}

}  // namespace corvane
#endif
