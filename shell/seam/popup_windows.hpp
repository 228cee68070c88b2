#pragma once
// Windows a page opens for itself (window.open, a form or a link aimed at a new window), where the
// backend's engine leaves them to the host: which may open, under what label, and where.
//
// A pop-up is not one of the program's windows: it is never in the Backend's window list, so no
// page command reaches it by label, and its label names no grant, so every bridge call from it is
// refused by the policy, whatever it shows. It shares its opener's engine processes, profile and
// start-up scripts, and it closes with the program.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvane {

// Pop-ups open at once; a page that asks for one more gets none (its window.open returns null).
inline constexpr std::size_t kMaxOpenPopups = 8;
// A pop-up's label is this and a number ("popup-1"): never a window of the configuration, never
// "main".
inline constexpr std::string_view kPopupLabelPrefix = "popup-";

// The labels of the pop-ups open now. Numbers are never given twice in a run, so a request that
// names a closed pop-up's label never reaches a newer one.
class PopupWindows {
 public:
  // The new pop-up's label; nothing when kMaxOpenPopups are open.
  std::optional<std::string> open();
  // The pop-up with this label is gone (a label not open changes nothing).
  void closed(std::string_view label);
  std::size_t count() const { return open_.size(); }

 private:
  std::vector<std::string> open_;
  std::uint64_t last_ = 0;
};

// The line the backend writes when it refuses a pop-up at the bound.
std::string popupRefusedLine();

// Sizes and places in the toolkit's logical pixels (a page's CSS pixels at zoom 1).
struct PopupSize {
  std::int64_t width = 0;
  std::int64_t height = 0;
};

struct PopupArea {
  std::int64_t x = 0;
  std::int64_t y = 0;
  std::int64_t width = 0;
  std::int64_t height = 0;
};

// What the page's request said of the new window's place and size (window.open's left, top,
// width and height: the page's area, not the frame); each may be missing.
struct PopupGeometry {
  std::optional<std::int64_t> x;
  std::optional<std::int64_t> y;
  std::optional<std::int64_t> width;
  std::optional<std::int64_t> height;
};

// Where a pop-up goes and how large its page is. No position: where the window manager puts it.
struct PopupFrame {
  std::optional<std::int64_t> x;
  std::optional<std::int64_t> y;
  std::int64_t width = 0;
  std::int64_t height = 0;
};

// The smallest page a pop-up is given, whatever the request says: a page cannot open a window
// too small to be seen or closed.
inline constexpr std::int64_t kMinPopupSide = 100;

// The request's size, or `fallback` where it gives none, each side kept between kMinPopupSide
// and the work area's; a requested position is moved as little as needed to keep the window
// inside the work area. A position counts only when both its coordinates were given.
PopupFrame popupFrame(const PopupGeometry& asked, const PopupArea& workArea,
                      const PopupSize& fallback);

}  // namespace corvane
