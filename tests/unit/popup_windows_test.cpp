/*
 * Checks how pop-up windows are counted, what they may do and where they are put. PopupWindows
 * hands out a new label for each window until a bound is reached, and reporting a label closed
 * frees its place. Those labels are then tried against the access policy, which must grant them
 * nothing. Separately, popupFrame turns the size and place a page asks for into a frame within the
 * work area.
 */
#include "shell/seam/popup_windows.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "context/access_policy.hpp"
#include "context/shell_context.hpp"

namespace corvane {
namespace {

TEST(PopupWindowsTest, OpensUpToTheBoundThenRefusesUntilOneCloses) {
  PopupWindows popups;
  std::vector<std::string> labels;
  for (std::size_t i = 0; i < kMaxOpenPopups; ++i) {
    auto label = popups.open();
    ASSERT_TRUE(label) << "pop-up " << i + 1;
    labels.push_back(*label);
  }
  EXPECT_FALSE(popups.open());
  EXPECT_EQ(popups.count(), kMaxOpenPopups);

  popups.closed("popup-does-not-exist");
  EXPECT_FALSE(popups.open()) << "an unknown label freed a place";

  // Index 3 needs a bound of at least four pop-ups. Closing a known label frees exactly one place,
  // so one more opens and the next is refused.
  popups.closed(labels[3]);
  EXPECT_EQ(popups.count(), kMaxOpenPopups - 1);
  auto again = popups.open();
  ASSERT_TRUE(again);
  EXPECT_FALSE(popups.open());
  // A closed pop-up's label is never given again: a late request under it finds no newer window.
  EXPECT_EQ(std::set<std::string>(labels.begin(), labels.end()).count(*again), 0u);
}

TEST(PopupWindowsTest, ClosingTheSameLabelTwiceFreesOnePlace) {
  PopupWindows popups;
  const auto first = popups.open();
  ASSERT_TRUE(first);
  // A second pop-up stays open so that a double close has something to miscount: lowering a
  // counter blindly would give 0 instead of 1.
  ASSERT_TRUE(popups.open());
  popups.closed(*first);
  popups.closed(*first);
  EXPECT_EQ(popups.count(), 1u);
}

// Every label a run could give, checked against the real policy: a pop-up on the local origin,
// the launcher's own caller class, is refused every command the launcher is granted.
TEST(PopupWindowsTest, NoGrantNamesAPopupLabel) {
  const AccessPolicy policy = corvaneAccessPolicy();
  const MainWindowSpec main = corvaneMainWindowSpec();
  ASSERT_TRUE(policy.findGrants("plugin:window|title", main.label, main.label, Caller::localPage()))
      << "the check below would prove nothing";
  PopupWindows popups;
  // Each round closes its pop-up, so the bound is not reached, while the labels keep changing and
  // forty different ones are tried.
  for (int round = 0; round < 40; ++round) {
    auto label = popups.open();
    ASSERT_TRUE(label);
    EXPECT_TRUE(label->starts_with(kPopupLabelPrefix));
    EXPECT_NE(*label, main.label);
    for (const auto& [command, grants] : policy.grants)
      EXPECT_FALSE(policy.findGrants(command, *label, *label, Caller::localPage()))
          << command << " granted to " << *label;
    popups.closed(*label);
  }
}

// An empty brace means a value that was not asked for or, in the expected frame, a place left to
// the window manager.
struct FrameCase {
  const char* name;
  PopupGeometry asked;
  PopupFrame expected;
};

TEST(PopupFrameTest, SizeAndPlaceStayWithinTheWorkArea) {
  // A work area below a 30-pixel panel on a 1920 x 1080 screen; the opener's page is 1280 x 800.
  const PopupArea area{0, 30, 1920, 1050};
  const PopupSize opener{1280, 800};
  const std::vector<FrameCase> cases = {
      {"nothing asked: the opener's size, placed by the window manager", {}, {{}, {}, 1280, 800}},
      {"a size that fits", {{}, {}, 500, 600}, {{}, {}, 500, 600}},
      {"width only", {{}, {}, 500, {}}, {{}, {}, 500, 800}},
      {"larger than the screen", {{}, {}, 5000, 4000}, {{}, {}, 1920, 1050}},
      {"too small to see", {{}, {}, 1, 0}, {{}, {}, kMinPopupSide, kMinPopupSide}},
      {"negative", {{}, {}, -20, -20}, {{}, {}, kMinPopupSide, kMinPopupSide}},
      {"a place inside", {100, 200, 500, 400}, {100, 200, 500, 400}},
      {"off the right and bottom", {1800, 1000, 500, 400}, {1420, 680, 500, 400}},
      {"off the left and above the panel", {-300, 0, 500, 400}, {0, 30, 500, 400}},
      {"far away", {-2000000000, 2000000000, 500, 400}, {0, 680, 500, 400}},
      {"only one coordinate: no place", {100, {}, 500, 400}, {{}, {}, 500, 400}},
      {"full size at a place: the work area's corner", {700, 700, 1920, 1050}, {0, 30, 1920, 1050}},
  };
  for (const FrameCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The place depends on the final size. With 500 x 400 the largest x is 1920 - 500 = 1420 and
    // the largest y is 30 + 1050 - 400 = 680, so 1800, 1000 becomes 1420, 680.
    const PopupFrame frame = popupFrame(c.asked, area, opener);
    EXPECT_EQ(frame.width, c.expected.width);
    EXPECT_EQ(frame.height, c.expected.height);
    EXPECT_EQ(frame.x, c.expected.x);
    EXPECT_EQ(frame.y, c.expected.y);
  }
}

TEST(PopupFrameTest, AWorkAreaSmallerThanTheSmallestPopupStillGivesOneAtItsCorner) {
  // When the two limits conflict, the smallest side wins over the 50-pixel area, and the place
  // falls back to the area's corner.
  const PopupFrame frame = popupFrame({20, 20, 400, 400}, {10, 10, 50, 50}, {1280, 800});
  EXPECT_EQ(frame.width, kMinPopupSide);
  EXPECT_EQ(frame.height, kMinPopupSide);
  EXPECT_EQ(frame.x, 10);
  EXPECT_EQ(frame.y, 10);
}

}  // namespace
}  // namespace corvane
