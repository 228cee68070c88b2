/*
 * Translates between canonical key names and the forms keys arrive in: enum values, characters,
 * function key numbers and lowercased words. Small constant tables, searched in order, serve both
 * directions, so a name added to one is known to its lookups both ways. Lookups by canonical name
 * are case-sensitive; only the word lookup accepts lowercase spellings. A failed lookup gives an
 * empty name, zero or nullopt.
 */
#include "resources/key_names.hpp"

#include <algorithm>
#include <cctype>

#include "resources/accelerator.hpp"

namespace corvane {
namespace {

struct NamedKeyName {
  NamedKey key;
  std::string_view name;
};

constexpr NamedKeyName kNamedKeys[] = {
    {NamedKey::Enter, "Enter"},       {NamedKey::Tab, "Tab"},
    {NamedKey::Space, "Space"},       {NamedKey::Backspace, "Backspace"},
    {NamedKey::Delete, "Delete"},     {NamedKey::Insert, "Insert"},
    {NamedKey::Escape, "Escape"},     {NamedKey::Home, "Home"},
    {NamedKey::End, "End"},           {NamedKey::PageUp, "PageUp"},
    {NamedKey::PageDown, "PageDown"}, {NamedKey::Up, "Up"},
    {NamedKey::Down, "Down"},         {NamedKey::Left, "Left"},
    {NamedKey::Right, "Right"},
};

struct Punctuation {
  char32_t character;
  std::string_view name;
};

constexpr Punctuation kPunctuation[] = {
    {U'+', "Plus"},   {U'-', "Minus"},     {U'=', "Equal"},       {U',', "Comma"},
    {U'.', "Period"}, {U'/', "Slash"},     {U'\\', "Backslash"},  {U';', "Semicolon"},
    {U'\'', "Quote"}, {U'`', "Backquote"}, {U'[', "BracketLeft"}, {U']', "BracketRight"},
};

// Other words for named keys, as pages and keyboard events write them.
struct Alias {
  // Must be written in lowercase: it is compared as it stands with an already lowercased word.
  std::string_view word;
  NamedKey key;
};

constexpr Alias kAliases[] = {
    {"return", NamedKey::Enter},     {"del", NamedKey::Delete},     {"esc", NamedKey::Escape},
    {"arrowup", NamedKey::Up},       {"arrowdown", NamedKey::Down}, {"arrowleft", NamedKey::Left},
    {"arrowright", NamedKey::Right}, {"pgup", NamedKey::PageUp},    {"pgdn", NamedKey::PageDown},
};

// Only the name is lowered, so "pageup" matches "PageUp" but "PageUp" itself does not. Sizes are
// compared first because std::equal takes the second range's length on trust.
bool equalsLowered(std::string_view word, std::string_view name) {
  return word.size() == name.size() &&
         std::equal(word.begin(), word.end(), name.begin(), [](char w, char n) {
           return w == static_cast<char>(std::tolower(static_cast<unsigned char>(n)));
         });
}

}  // namespace

// The view points into a string literal, so it stays valid for the whole run.
std::string_view keyName(NamedKey key) {
  for (const NamedKeyName& named : kNamedKeys)
    if (named.key == key) return named.name;
  return {};
}

std::optional<NamedKey> namedKeyOf(std::string_view name) {
  for (const NamedKeyName& named : kNamedKeys)
    if (named.name == name) return named.key;
  return std::nullopt;
}

// An empty result means the number is out of range; functionKeyNumber relies on this as well.
std::string functionKeyName(unsigned number) {
  if (number < 1 || number > kFunctionKeys) return {};
  return "F" + std::to_string(number);
}

unsigned functionKeyNumber(std::string_view name) {
  // Leaves at most two digits, so the number stays below 100 and cannot overflow. "F12" builds up
  // as 1, then 1 * 10 + 2 = 12.
  if (name.size() < 2 || name.size() > 3 || name[0] != 'F') return 0;
  unsigned number = 0;
  for (char digit : name.substr(1)) {
    if (digit < '0' || digit > '9') return 0;
    number = number * 10 + static_cast<unsigned>(digit - '0');
  }
  // "F05" is no canonical name.
  return functionKeyName(number) == name ? number : 0;
}

std::string keyNameOfCharacter(char32_t character) {
  // Letters are named by their capital: 'a' is 97, less 32 gives 65, 'A'. A character outside
  // ASCII letters, digits and the punctuation table has no name.
  if (character >= U'a' && character <= U'z') character -= U'a' - U'A';
  if ((character >= U'A' && character <= U'Z') || (character >= U'0' && character <= U'9'))
    return std::string(1, static_cast<char>(character));
  for (const Punctuation& mark : kPunctuation)
    if (mark.character == character) return std::string(mark.name);
  return {};
}

// The reverse of keyNameOfCharacter, except that letters come back as capitals. Names such as
// "Enter" or "F5" stand for no character here and give 0.
char32_t characterOfKeyName(std::string_view name) {
  if (name.size() == 1 &&
      ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= '0' && name[0] <= '9')))
    return static_cast<char32_t>(name[0]);
  for (const Punctuation& mark : kPunctuation)
    if (mark.name == name) return mark.character;
  return 0;
}

// Expects lowercase. An alias goes through its NamedKey to the canonical name: "esc" gives
// "Escape". Single letters, digits and function keys are not found here; keyFromName deals with
// those itself.
std::optional<std::string> keyNameOfWord(std::string_view word) {
  for (const NamedKeyName& named : kNamedKeys)
    if (equalsLowered(word, named.name)) return std::string(named.name);
  for (const Punctuation& mark : kPunctuation)
    if (equalsLowered(word, mark.name)) return std::string(mark.name);
  for (const Alias& alias : kAliases)
    if (alias.word == word) return std::string(keyName(alias.key));
  return std::nullopt;
}

// With Shift held, key "Equal" and shifted "Plus" give a press that carries both names. Without
// Shift the shifted name is ignored.
KeyPress readKeyPress(std::string key, std::string shifted, unsigned modifiers) {
  KeyPress press;
  press.modifiers = modifiers;
  // A shifted name equal to the key (Shift+S types "S") names no other key.
  if ((modifiers & kModShift) && !key.empty() && shifted != key)
    press.produced = std::move(shifted);
  // Moved only now, because the test above still compares against the key.
  press.key = std::move(key);
  return press;
}

}  // namespace corvane
