/*
 * Filters the steps of a drag down to the events listeners may hear, using one remembered value,
 * drag_. An enter sets it, over only reads it, and drop and leave put it back to None.
 * fileDragStep sends an event already put together through the same four methods, so both ways in
 * keep the same order.
 */
#include "shell/seam/file_drop_sequence.hpp"

#include <utility>

namespace corvane {

using Kind = FileDropEvent::Kind;

std::optional<FileDropEvent> FileDropSequence::enter(bool holdsFiles,
                                                     std::vector<std::string> paths,
                                                     PhysicalPosition at) {
  // Set before the early return, so that the later steps of a drag without files are held back
  // too.
  drag_ = holdsFiles ? Drag::Files : Drag::Other;
  if (!holdsFiles) return std::nullopt;
  return FileDropEvent{Kind::Enter, std::move(paths), at};
}

std::optional<FileDropEvent> FileDropSequence::over(PhysicalPosition at) {
  if (drag_ != Drag::Files) return std::nullopt;
  return FileDropEvent{Kind::Over, {}, at};
}

std::optional<FileDropEvent> FileDropSequence::drop(std::vector<std::string> paths,
                                                    PhysicalPosition at) {
  // exchange hands back the old state while it resets it. Only Other holds a drop back; None
  // passes as Files does.
  if (std::exchange(drag_, Drag::None) == Drag::Other) return std::nullopt;
  return FileDropEvent{Kind::Drop, std::move(paths), at};
}

std::optional<FileDropEvent> FileDropSequence::leave() {
  // After a drop the state is None, so a leave that follows it gives nothing and listeners do not
  // hear two ends for one drag.
  if (std::exchange(drag_, Drag::None) != Drag::Files) return std::nullopt;
  return FileDropEvent{Kind::Leave, {}, {}};
}

std::optional<FileDropEvent> FileDropSequence::fileDragStep(FileDropEvent seen) {
  switch (seen.kind) {
    case Kind::Enter:
      return enter(true, std::move(seen.paths), seen.position);
    case Kind::Over:
      return over(seen.position);
    case Kind::Drop:
      return drop(std::move(seen.paths), seen.position);
    case Kind::Leave:
      return leave();
  }
  return std::nullopt;
}

}  // namespace corvane
