/*
 * Both style results are computed from the windowed styles passed in, never from the current
 * full-screen ones, so the original frame bits survive.
 */
#include "windows_rules/full_screen.hpp"

namespace corvane {

WindowStyles fullScreenStyles(WindowStyles windowed) {
  // A maximized framed window, 0x01CF0000, comes out as 0; bits outside both masks pass through.
  return {windowed.style & ~(kStyleOverlappedWindow | kStyleSizeState),
          windowed.extendedStyle & ~kExtendedStyleEdges};
}

WindowStyles restoredStyles(WindowStyles windowed) {
  return {windowed.style & ~kStyleSizeState, windowed.extendedStyle};
}

FullScreenStep fullScreenStep(bool windowFillsScreen, bool pageHoldsFullScreenElement) {
  if (windowFillsScreen == pageHoldsFullScreenElement) return FullScreenStep::Stay;
  return pageHoldsFullScreenElement ? FullScreenStep::Enter : FullScreenStep::Leave;
}

}  // namespace corvane
