#pragma once
// Menu accelerators as pages write them ("CmdOrCtrl+Shift+S", "Alt+F4"), parsed into modifiers
// and one key with a canonical name (key_names.hpp) that both backends translate.

#include <string>
#include <string_view>

#include "support/result.hpp"

namespace corvane {

enum AcceleratorModifier : unsigned {
  kModShift = 1u << 0,
  kModControl = 1u << 1,
  kModAlt = 1u << 2,
  kModSuper = 1u << 3,
};

struct Accelerator {
  unsigned modifiers = 0;
  // A canonical name of key_names.hpp, one of: "A".."Z", "0".."9", "F1".."F24", "Enter", "Tab",
  // "Space", "Backspace", "Delete", "Insert", "Escape", "Home", "End", "PageUp", "PageDown", "Up",
  // "Down", "Left", "Right", "Plus", "Minus", "Equal", "Comma", "Period", "Slash", "Backslash",
  // "Semicolon", "Quote", "Backquote", "BracketLeft", "BracketRight".
  std::string key;

  // How a menu shows it: "Ctrl+Shift+S".
  std::string label() const;
  bool operator==(const Accelerator&) const = default;
};

// Case-insensitive, "+"-separated, modifiers first and exactly one key last. "CmdOrCtrl",
// "CommandOrControl", "Cmd" and "Command" mean Control on this desktop; "Option" means Alt;
// "Super", "Meta" and "Win" mean the logo key.
Result<Accelerator> parseAccelerator(std::string_view text);

}  // namespace corvane
