#pragma once
// The keys accelerators name, by their canonical names ("S", "7", "F5", "Enter", "Plus"...), and
// the one rule a key press is read by in those names. The accelerator parser and both backends
// take the names from here; a backend only maps its own key codes to them.

#include <optional>
#include <string>
#include <string_view>

namespace corvane {

// A key press as a backend reports it, in the canonical key names.
struct KeyPress {
  std::string key;  // the key itself, unshifted ("S", "1", "Equal", "F5", "Enter"...)
  // With Shift held: the key's shifted meaning when it has a canonical name of its own ("Plus"
  // for Shift+Equal on a US layout); else empty. A name equal to `key` counts as none.
  std::string produced;
  unsigned modifiers = 0;  // kModShift | kModControl | kModAlt | kModSuper as held
};

// The keys named for what they do rather than for a character they type.
enum class NamedKey {
  Enter,
  Tab,
  Space,
  Backspace,
  Delete,
  Insert,
  Escape,
  Home,
  End,
  PageUp,
  PageDown,
  Up,
  Down,
  Left,
  Right,
};

std::string_view keyName(NamedKey key);
// The named key with this canonical name; nothing for any other name.
std::optional<NamedKey> namedKeyOf(std::string_view name);

// The function keys an accelerator can name: F1 to F24.
inline constexpr unsigned kFunctionKeys = 24;
// "F1" to "F24" for 1 to 24; empty for any other number.
std::string functionKeyName(unsigned number);
// 1 to 24 for "F1" to "F24"; 0 for any other name.
unsigned functionKeyNumber(std::string_view name);

// The key named by a character it types: a letter in either case ("A".."Z"), a digit, or one of
// the punctuation marks with a name of their own ("+" is "Plus", "[" is "BracketLeft"...). Empty
// for any other character.
std::string keyNameOfCharacter(char32_t character);
// The character behind such a name (letters in upper case); 0 for the other names.
char32_t characterOfKeyName(std::string_view name);

// A word an accelerator may name its key with, in lower case: a canonical name ("pageup",
// "plus") or another common one ("return", "esc", "arrowleft", "pgdn"), as its canonical name.
// Nothing for other words, letters, digits and function keys among them.
std::optional<std::string> keyNameOfWord(std::string_view word);

// A key press read by the rule both backends follow: `key` names the key itself (from its code or
// what it types on its own), `shifted` what it typed with Shift held. The shifted name is the
// press's `produced` key only with Shift held, for a key that has a name, and when it differs.
KeyPress readKeyPress(std::string key, std::string shifted, unsigned modifiers);

}  // namespace corvane
