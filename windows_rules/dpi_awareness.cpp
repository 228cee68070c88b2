/*
 * Uses the newest DPI call available, falling back to older ones only when a pointer is null.
 */
#include "windows_rules/dpi_awareness.hpp"

namespace corvane {

void makeProcessDpiAware(const DpiAwarenessCalls& calls) {
  if (calls.setProcessDpiAwarenessContext) {
    // A system may have this call yet refuse V2, hence the second try.
    if (!calls.setProcessDpiAwarenessContext(kDpiContextPerMonitorAwareV2))
      calls.setProcessDpiAwarenessContext(kDpiContextPerMonitorAware);
  } else if (calls.setProcessDpiAwareness) {
    calls.setProcessDpiAwareness(kProcessPerMonitorDpiAware);
  } else if (calls.setProcessDpiAware) {
    calls.setProcessDpiAware();
  }
}

}  // namespace corvane
