#pragma once
// GDK key values as the canonical key names of resources/key_names.hpp, both ways. Key values are
// the X keysyms, numbers fixed for good, so this is written without the toolkit's headers and the
// unit tests read it as they read the Windows keys; gtk_menu.cpp checks each number against GDK's
// own as it compiles.

#include <string>
#include <string_view>
#include <utility>

#include "resources/key_names.hpp"

namespace corvane {

struct NamedKeyval {
  NamedKey key;
  unsigned keyval;
};

// The key values of the named keys. A menu item shows the first one of its key.
inline constexpr NamedKeyval kNamedKeyvals[] = {
    {NamedKey::Enter, 0xff0d},      // Return
    {NamedKey::Tab, 0xff09},        // Tab
    {NamedKey::Space, 0x0020},      // space
    {NamedKey::Backspace, 0xff08},  // BackSpace
    {NamedKey::Delete, 0xffff},     // Delete
    {NamedKey::Insert, 0xff63},     // Insert
    {NamedKey::Escape, 0xff1b},     // Escape
    {NamedKey::Home, 0xff50},       // Home
    {NamedKey::End, 0xff57},        // End
    {NamedKey::PageUp, 0xff55},     // Page_Up
    {NamedKey::PageDown, 0xff56},   // Page_Down
    {NamedKey::Up, 0xff52},         // Up
    {NamedKey::Down, 0xff54},       // Down
    {NamedKey::Left, 0xff51},       // Left
    {NamedKey::Right, 0xff53},      // Right
    // Keys that type the same as one above.
    {NamedKey::Enter, 0xff8d},  // KP_Enter
    {NamedKey::Enter, 0xfe34},  // ISO_Enter
    {NamedKey::Tab, 0xfe20},    // ISO_Left_Tab, what Shift+Tab types
};

// F1; the function keys' values follow each other.
inline constexpr unsigned kKeyvalF1 = 0xffbe;

// Whether the table gives `keyval` to `key`: for the toolkit's checks of the numbers.
constexpr bool keyvalNames(unsigned keyval, NamedKey key) {
  for (const NamedKeyval& named : kNamedKeyvals)
    if (named.keyval == keyval) return named.key == key;
  return false;
}

// A key value's canonical name; empty for keys no accelerator can name (the keypad, the modifiers
// themselves). The values below 0x100 are the Latin-1 characters they type.
inline std::string keyNameOfKeyval(unsigned keyval) {
  if (keyval < 0x100)
    if (std::string name = keyNameOfCharacter(keyval); !name.empty()) return name;
  if (keyval >= kKeyvalF1 && keyval < kKeyvalF1 + kFunctionKeys)
    return functionKeyName(keyval - kKeyvalF1 + 1);
  for (const NamedKeyval& named : kNamedKeyvals)
    if (named.keyval == keyval) return std::string(keyName(named.key));
  return {};
}

// The key value a menu item shows for a canonical key name (letters in lower case, as the
// toolkit expects them there); 0 for any other name.
inline unsigned keyvalOfKeyName(std::string_view name) {
  if (const char32_t character = characterOfKeyName(name))
    return character >= U'A' && character <= U'Z' ? character - U'A' + U'a' : character;
  if (const unsigned number = functionKeyNumber(name)) return kKeyvalF1 + number - 1;
  if (const auto key = namedKeyOf(name))
    for (const NamedKeyval& named : kNamedKeyvals)
      if (named.key == *key) return named.keyval;
  return 0;
}

// A key event in canonical names: `base` is the value of the key's first level (what its cap
// shows), `typed` the value the event typed, `modifiers` those held. A key whose first level names
// nothing (the digit keys of a French layout) is named by what it typed.
inline KeyPress keyPressOfKeyvals(unsigned base, unsigned typed, unsigned modifiers) {
  std::string key = keyNameOfKeyval(base);
  std::string typedName = keyNameOfKeyval(typed);
  if (key.empty()) key = typedName;
  return readKeyPress(std::move(key), std::move(typedName), modifiers);
}

}  // namespace corvane
