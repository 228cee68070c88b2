#pragma once
// The order in which a web view's listeners hear of file drags, whichever way the backend learns
// of them: "enter" only for a drag that holds files, "over" and "leave" only after that enter, and
// a drop ends the drag as a leave does. A backend feeds every step it sees of a drag over one view;
// what comes back is the event the shell is to hear, if any. UI thread only, like the backend.

#include <optional>
#include <string>
#include <vector>

#include "shell/seam/file_drop.hpp"

namespace corvane {

class FileDropSequence {
 public:
  // A drag came over the view. Only one that holds files is reported; the other steps of any
  // other drag are kept back until it ends. An enter while a drag is under way starts a new one:
  // the old one ended unseen (the document it was over went, say).
  std::optional<FileDropEvent> enter(bool holdsFiles, std::vector<std::string> paths,
                                     PhysicalPosition at);
  std::optional<FileDropEvent> over(PhysicalPosition at);
  // Files let go over the view are reported even when no enter came before (the document came
  // while the drag was over it already); a drop of a drag that holds no files is not.
  std::optional<FileDropEvent> drop(std::vector<std::string> paths, PhysicalPosition at);
  std::optional<FileDropEvent> leave();
  // A step as a backend that hears of file drags only (from the shell's drag script) learns it.
  std::optional<FileDropEvent> fileDragStep(FileDropEvent seen);

 private:
  enum class Drag { None, Files, Other };
  Drag drag_ = Drag::None;
};

}  // namespace corvane
