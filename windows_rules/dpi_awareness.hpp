#pragma once
// How the process becomes per-monitor DPI aware on Windows: the newest call the system has, and
// nothing else. The calls are handed in so that the order can be checked where the real ones are
// missing or refuse (older systems, Wine).

#include <cstdint>
#include <functional>

namespace corvane {

inline constexpr std::intptr_t kDpiContextPerMonitorAwareV2 = -4;
inline constexpr std::intptr_t kDpiContextPerMonitorAware = -3;
inline constexpr int kProcessPerMonitorDpiAware = 2;

// Each member is empty when the system lacks that function.
struct DpiAwarenessCalls {
  std::function<bool(std::intptr_t context)> setProcessDpiAwarenessContext;  // user32
  std::function<void(int awareness)> setProcessDpiAwareness;                 // shcore
  std::function<void()> setProcessDpiAware;                                  // user32
};

// The result of the last call made is ignored: a process that cannot be made aware still runs.
void makeProcessDpiAware(const DpiAwarenessCalls& calls);

}  // namespace corvane
