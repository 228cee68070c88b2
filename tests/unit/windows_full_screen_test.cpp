// The Windows window while a page's element is in fullscreen: its styles less the frame, and when
// it changes at all.
#include <gtest/gtest.h>

#include "windows_rules/full_screen.hpp"

namespace corvane {
namespace {

constexpr std::uint32_t kVisible = 0x10000000;       // WS_VISIBLE
constexpr std::uint32_t kClipChildren = 0x02000000;  // WS_CLIPCHILDREN
constexpr std::uint32_t kMaximized = 0x01000000;     // WS_MAXIMIZE
constexpr std::uint32_t kCaption = 0x00C00000;       // WS_CAPTION
constexpr std::uint32_t kThickFrame = 0x00040000;    // WS_THICKFRAME
constexpr std::uint32_t kSysMenu = 0x00080000;       // WS_SYSMENU
constexpr std::uint32_t kMinimizeBox = 0x00020000;   // WS_MINIMIZEBOX
constexpr std::uint32_t kExWindowEdge = 0x00000100;  // WS_EX_WINDOWEDGE
constexpr std::uint32_t kExAppWindow = 0x00040000;   // WS_EX_APPWINDOW
constexpr std::uint32_t kExTopmost = 0x00000008;     // WS_EX_TOPMOST

TEST(WindowsFullScreen, TheFrameGoesAndEverythingElseStays) {
  struct Case {
    const char* what;
    WindowStyles windowed;
    WindowStyles expected;
  };
  const Case cases[] = {
      {"a usual window",
       {kVisible | kClipChildren | kCaption | kThickFrame | kSysMenu | kMinimizeBox | 0x00010000,
        kExWindowEdge | kExAppWindow},
       {kVisible | kClipChildren, kExAppWindow}},
      {"maximized, and kept on top",
       {kVisible | kMaximized | kCaption | kSysMenu, kExTopmost},
       {kVisible, kExTopmost}},
      {"already without a frame", {kVisible, 0}, {kVisible, 0}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.what);
    EXPECT_EQ(fullScreenStyles(test.windowed), test.expected);
  }
}

TEST(WindowsFullScreen, TheFrameComesBackAndThePlacementSetsTheSizeState) {
  const WindowStyles maximized{kVisible | kMaximized | kCaption | kThickFrame, kExWindowEdge};
  EXPECT_EQ(restoredStyles(maximized),
            (WindowStyles{kVisible | kCaption | kThickFrame, kExWindowEdge}));
  const WindowStyles minimized{kVisible | 0x20000000 | kCaption, 0};
  EXPECT_EQ(restoredStyles(minimized), (WindowStyles{kVisible | kCaption, 0}));
  const WindowStyles normal{kVisible | kCaption | kSysMenu, kExAppWindow};
  EXPECT_EQ(restoredStyles(normal), normal);
}

TEST(WindowsFullScreen, StepsFollowTheEngineReports) {
  EXPECT_EQ(fullScreenStep(false, true), FullScreenStep::Enter);
  EXPECT_EQ(fullScreenStep(true, false), FullScreenStep::Leave);
  // A report that changes nothing keeps what was saved when the window first filled the screen.
  EXPECT_EQ(fullScreenStep(true, true), FullScreenStep::Stay);
  EXPECT_EQ(fullScreenStep(false, false), FullScreenStep::Stay);
}

}  // namespace
}  // namespace corvane
