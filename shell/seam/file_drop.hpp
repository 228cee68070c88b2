#pragma once
// Files dragged from other programs onto a web view, and the wire form in which a drag script of
// the shell's reports them from the page, on engines whose own drop target stays in place.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/seam/window_state.hpp"

namespace corvane {

// The page itself never receives these files; the shell reports the drag to listening pages.
struct FileDropEvent {
  enum class Kind { Enter, Over, Drop, Leave } kind = Kind::Enter;
  // Enter and Drop. Engines that keep a drag's data from the page until the drop (the Windows
  // engine) know the paths only then: their Enter carries none.
  std::vector<std::string> paths;
  PhysicalPosition position;  // relative to the web view; not for Leave
};

// Whose a drag from another program that offers a URI list is, from the list: the shell's when
// it holds a file; nobody's when it holds a script address instead (dropped on a page, the engine
// would run it there, in the shell's own pages too); otherwise the engine's, which drops it where
// the page lets it (a link into a text field). Schemes are read as the engine's URL parser reads
// them: leading spaces and controls skipped, tabs and line breaks dropped, case ignored.
enum class ForeignDragOwner { Shell, Engine, Nobody };
ForeignDragOwner ownerOfForeignDrag(const std::vector<std::string>& uris);

// A file drag as the shell's drag script reports it from a page, with what the engine says about
// the sending document. The paths come from the files the engine handed over with the message,
// never from its text. The shell takes it only with the per-run key, from one of its own pages.
struct PageFileDrop {
  std::string key;
  std::string senderUrl;
  FileDropEvent event;
};

// The script's messages: "<key> drag-enter <x> <y>", "<key> drag-over <x> <y>",
// "<key> drag-drop <x> <y>" (the files travel beside the text) and "<key> drag-leave", with the
// position in physical pixels of the page area as decimal integers.
struct FileDropWebMessage {
  std::string key;
  FileDropEvent::Kind kind = FileDropEvent::Kind::Enter;
  PhysicalPosition position;
};

// Whether the text is meant as a drag report (its second word names one); such a text is never
// a bridge request.
bool isFileDropWebMessage(std::string_view text);
// Nothing unless the text has exactly one of the forms above: a report with anything more in
// it (a list of paths, say) is not one of the script's.
std::optional<FileDropWebMessage> parseFileDropWebMessage(std::string_view text);

}  // namespace corvane
