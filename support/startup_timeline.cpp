#include "startup_timeline.hpp"

#if CORVANE_STARTUP_TIMELINE
#include <chrono>
#include <cstdio>
#include <mutex>
#include <set>
#include <string>

#include "support/log.hpp"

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
  char seconds[32];
  std::snprintf(seconds, sizeof seconds, "%lld.%06lld", micros / 1000000, micros % 1000000);
  // bench/startup.py reads this form: it starts with "corvane timeline: ", not the diagnostics'
  // prefix.
  logLineAsIs(std::string("corvane timeline: ") + seconds + " " + mark);
  seen.insert(std::move(mark));
}

}  // namespace corvane
#endif
