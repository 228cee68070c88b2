#pragma once
// Which items of the engine's context menu a page's user is offered, the same groups on both
// systems: editing and spelling suggestions, copying or saving a link or an image (a saved one
// is a download like any other), back, forward and reload. Nothing that does nothing in this
// program, and the inspector only where developer tools are on. Each backend names its engine's
// items in these terms and removes what is not offered.

#include <vector>

namespace corvane {

enum class ContextItem {
  // Editing.
  Cut,
  Copy,
  Paste,
  PasteAsPlainText,
  Delete,
  SelectAll,
  Undo,
  Redo,
  InsertEmoji,
  // Spelling: the suggestions, and leaving a word alone or adding it to the dictionary.
  SpellingGuess,
  IgnoreSpelling,
  LearnSpelling,
  SpellingGroup,   // a submenu of the above (Windows)
  NoGuessesFound,  // a label that can be chosen but does nothing
  // Links and images.
  CopyLink,
  CopyImage,
  CopyImageAddress,
  SaveLink,
  SaveImage,
  OpenLinkInNewWindow,
  // Moving through the window's history.
  Back,
  Forward,
  Reload,
  Stop,
  Inspect,
  Separator,
  // An item the engine offers outside these groups: saving the page, printing, opening in the
  // same window, media controls, the toolkit's input methods.
  Other,
  // An item this program does not know by name (the Windows engine's list is not fixed): it stays
  // as the engine made it.
  Unknown,
};

struct ContextMenuRule {
  // Whether a link can open in a window of its own: without that the item would do nothing.
  bool newWindows = false;
  // Developer tools on: the inspector is offered.
  bool inspector = false;
};

bool contextItemOffered(ContextItem item, const ContextMenuRule& rule);

// Which of the engine's proposed items stay, in order: those offered, and a separator only
// between two items that stay (never first, last or twice in a row).
std::vector<bool> keptContextItems(const std::vector<ContextItem>& proposed,
                                   const ContextMenuRule& rule);

}  // namespace corvane
