#pragma once
// Keys as Windows reports them, virtual-key codes with the characters the keyboard layout gives
// them, read as the key presses that menu-bar shortcuts match; and the other way, the key to press
// for an accelerator when the program types one itself.

#include <optional>
#include <string_view>

#include "resources/menu_shortcuts.hpp"

namespace corvane {

struct VirtualKeyPress {
  unsigned virtualKey = 0;
  char32_t unshifted = 0;  // what the key types on its own in the current layout; 0: nothing
  char32_t shifted = 0;    // what it types with Shift held; 0: nothing
  unsigned modifiers = 0;  // kModShift | kModControl | kModAlt | kModSuper as held
};

// The press as the portable matching reads it. Keys with a fixed meaning (letters, digits,
// function keys, Enter, the arrows...) are named from their code; the punctuation keys, whose
// codes say nothing about their caps, from what they type. Keys no accelerator can name (the
// keypad, the modifiers themselves) have an empty key and match nothing.
KeyPress keyPressOf(const VirtualKeyPress& key);

// The virtual-key code of a canonical key name whose code does not depend on the layout
// (letters, digits, function keys and the named keys); nothing for punctuation.
std::optional<unsigned> virtualKeyOf(std::string_view key);

}  // namespace corvane
