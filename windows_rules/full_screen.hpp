#pragma once
// A window while a page's element fills the screen: the whole area of its monitor, no frame; and
// what it gets back afterwards, exactly as it was (size, position, maximized or not, frame).
// Window style bits are the system's numbers, fixed for good, so the rule is portable.

#include <cstdint>

namespace corvane {

// The frame's parts: caption, sizing border, window menu and its buttons.
inline constexpr std::uint32_t kStyleOverlappedWindow = 0x00CF0000;  // WS_OVERLAPPEDWINDOW
// Maximized and minimized: the window's state, which its placement sets, never a style of its own
// to carry across (a window that still has the bit takes a maximized placement for no change).
inline constexpr std::uint32_t kStyleSizeState = 0x01000000 | 0x20000000;  // MAXIMIZE, MINIMIZE
// The edges drawn around the client area.
inline constexpr std::uint32_t kExtendedStyleEdges =
    0x00000001 | 0x00000100 | 0x00000200 | 0x00020000;  // DLGMODALFRAME, WINDOWEDGE, CLIENTEDGE,
                                                        // STATICEDGE

struct WindowStyles {
  std::uint32_t style = 0;
  std::uint32_t extendedStyle = 0;
  bool operator==(const WindowStyles&) const = default;
};

// The window's styles while it fills its monitor: the same less its frame and size state.
WindowStyles fullScreenStyles(WindowStyles windowed);
// The styles to set again when it leaves, before its saved placement sets its size state.
WindowStyles restoredStyles(WindowStyles windowed);

// What the window does when the engine says whether its page holds a fullscreen element.
enum class FullScreenStep {
  Enter,  // save the placement and styles, then fill the monitor without a frame
  Leave,  // give back what was saved
  Stay,   // already so: a repeated report changes nothing (nor what was saved)
};
FullScreenStep fullScreenStep(bool windowFillsScreen, bool pageHoldsFullScreenElement);

}  // namespace corvane
