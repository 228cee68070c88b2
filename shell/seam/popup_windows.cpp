#include "shell/seam/popup_windows.hpp"

#include <algorithm>

namespace corvane {
namespace {

std::int64_t side(std::optional<std::int64_t> asked, std::int64_t fallback, std::int64_t room) {
  const std::int64_t wanted = asked.value_or(fallback);
  return std::clamp(wanted, kMinPopupSide, std::max(kMinPopupSide, room));
}

// The start of a span of `length` placed at `asked`, moved into [start, start + room) as far as
// it fits; a span longer than the room starts with it.
std::int64_t place(std::int64_t asked, std::int64_t length, std::int64_t start, std::int64_t room) {
  return std::max(start, std::min(asked, start + room - length));
}

}  // namespace

std::optional<std::string> PopupWindows::open() {
  if (open_.size() >= kMaxOpenPopups) return std::nullopt;
  std::string label = std::string(kPopupLabelPrefix) + std::to_string(++last_);
  open_.push_back(label);
  return label;
}

void PopupWindows::closed(std::string_view label) { std::erase(open_, label); }

std::string popupRefusedLine() {
  return "refused a new window a page asked for: " + std::to_string(kMaxOpenPopups) +
         " pop-up windows are open, the most there may be at once";
}

PopupFrame popupFrame(const PopupGeometry& asked, const PopupArea& workArea,
                      const PopupSize& fallback) {
  PopupFrame frame;
  frame.width = side(asked.width, fallback.width, workArea.width);
  frame.height = side(asked.height, fallback.height, workArea.height);
  if (asked.x && asked.y) {
    frame.x = place(*asked.x, frame.width, workArea.x, workArea.width);
    frame.y = place(*asked.y, frame.height, workArea.y, workArea.height);
  }
  return frame;
}

}  // namespace corvane
