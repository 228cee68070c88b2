#include "windows_rules/windows_keys.hpp"

#include <array>
#include <string>

namespace corvane {
namespace {

struct NamedKey {
  std::string_view name;
  unsigned virtualKey;
};

// The virtual-key codes of the named keys, as the system defines them.
constexpr std::array<NamedKey, 15> kNamedKeys = {{
    {"Backspace", 0x08},
    {"Tab", 0x09},
    {"Enter", 0x0D},
    {"Escape", 0x1B},
    {"Space", 0x20},
    {"PageUp", 0x21},
    {"PageDown", 0x22},
    {"End", 0x23},
    {"Home", 0x24},
    {"Left", 0x25},
    {"Up", 0x26},
    {"Right", 0x27},
    {"Down", 0x28},
    {"Insert", 0x2D},
    {"Delete", 0x2E},
}};

constexpr unsigned kFirstFunctionKey = 0x70;  // F1; F24 is 0x87

struct NamedCharacter {
  char32_t character;
  std::string_view name;
};

constexpr std::array<NamedCharacter, 12> kNamedCharacters = {{
    {U'+', "Plus"},
    {U'-', "Minus"},
    {U'=', "Equal"},
    {U',', "Comma"},
    {U'.', "Period"},
    {U'/', "Slash"},
    {U'\\', "Backslash"},
    {U';', "Semicolon"},
    {U'\'', "Quote"},
    {U'`', "Backquote"},
    {U'[', "BracketLeft"},
    {U']', "BracketRight"},
}};

std::string nameOfCharacter(char32_t character) {
  if (character >= U'a' && character <= U'z') character -= U'a' - U'A';
  if ((character >= U'A' && character <= U'Z') || (character >= U'0' && character <= U'9'))
    return std::string(1, static_cast<char>(character));
  for (const NamedCharacter& named : kNamedCharacters)
    if (named.character == character) return std::string(named.name);
  return {};
}

// Letters and digits have the codes of their upper-case characters in every layout.
std::string nameOfCode(unsigned virtualKey) {
  if ((virtualKey >= 'A' && virtualKey <= 'Z') || (virtualKey >= '0' && virtualKey <= '9'))
    return std::string(1, static_cast<char>(virtualKey));
  if (virtualKey >= kFirstFunctionKey && virtualKey < kFirstFunctionKey + 24)
    return "F" + std::to_string(virtualKey - kFirstFunctionKey + 1);
  for (const NamedKey& named : kNamedKeys)
    if (named.virtualKey == virtualKey) return std::string(named.name);
  return {};
}

// The codes of the punctuation keys (the system's "OEM" keys): what they mean depends on the
// layout, so they are read from what they type.
bool isPunctuationCode(unsigned virtualKey) {
  return (virtualKey >= 0xBA && virtualKey <= 0xC0) || (virtualKey >= 0xDB && virtualKey <= 0xDF) ||
         virtualKey == 0xE2;
}

}  // namespace

KeyPress keyPressOf(const VirtualKeyPress& key) {
  KeyPress press;
  press.modifiers = key.modifiers;
  press.key = isPunctuationCode(key.virtualKey) ? nameOfCharacter(key.unshifted)
                                                : nameOfCode(key.virtualKey);
  if ((key.modifiers & kModShift) && !press.key.empty()) {
    std::string produced = nameOfCharacter(key.shifted);
    if (produced != press.key) press.produced = std::move(produced);
  }
  return press;
}

std::optional<unsigned> virtualKeyOf(std::string_view key) {
  if (key.size() == 1 && ((key[0] >= 'A' && key[0] <= 'Z') || (key[0] >= '0' && key[0] <= '9')))
    return static_cast<unsigned>(key[0]);
  for (unsigned code = kFirstFunctionKey; code < kFirstFunctionKey + 24; ++code)
    if (nameOfCode(code) == key) return code;
  for (const NamedKey& named : kNamedKeys)
    if (named.name == key) return named.virtualKey;
  return std::nullopt;
}

}  // namespace corvane
