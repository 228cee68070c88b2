#include "windows_rules/windows_keys.hpp"

#include <string>

#include "resources/key_names.hpp"

namespace corvane {
namespace {

struct NamedCode {
  NamedKey key;
  unsigned virtualKey;
};

// The virtual-key codes of the named keys, as the system defines them.
constexpr NamedCode kNamedCodes[] = {
    {NamedKey::Backspace, 0x08}, {NamedKey::Tab, 0x09},    {NamedKey::Enter, 0x0D},
    {NamedKey::Escape, 0x1B},    {NamedKey::Space, 0x20},  {NamedKey::PageUp, 0x21},
    {NamedKey::PageDown, 0x22},  {NamedKey::End, 0x23},    {NamedKey::Home, 0x24},
    {NamedKey::Left, 0x25},      {NamedKey::Up, 0x26},     {NamedKey::Right, 0x27},
    {NamedKey::Down, 0x28},      {NamedKey::Insert, 0x2D}, {NamedKey::Delete, 0x2E},
};

constexpr unsigned kFirstFunctionKey = 0x70;  // F1; F24 is 0x87

// Letters and digits have the codes of their upper-case characters in every layout.
bool isLetterOrDigitCode(unsigned virtualKey) {
  return (virtualKey >= 'A' && virtualKey <= 'Z') || (virtualKey >= '0' && virtualKey <= '9');
}

std::string nameOfCode(unsigned virtualKey) {
  if (isLetterOrDigitCode(virtualKey)) return keyNameOfCharacter(virtualKey);
  if (virtualKey >= kFirstFunctionKey && virtualKey < kFirstFunctionKey + kFunctionKeys)
    return functionKeyName(virtualKey - kFirstFunctionKey + 1);
  for (const NamedCode& named : kNamedCodes)
    if (named.virtualKey == virtualKey) return std::string(keyName(named.key));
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
  return readKeyPress(isPunctuationCode(key.virtualKey) ? keyNameOfCharacter(key.unshifted)
                                                        : nameOfCode(key.virtualKey),
                      keyNameOfCharacter(key.shifted), key.modifiers);
}

std::optional<unsigned> virtualKeyOf(std::string_view key) {
  if (key.size() == 1 && isLetterOrDigitCode(static_cast<unsigned char>(key[0])))
    return static_cast<unsigned>(key[0]);
  if (const unsigned number = functionKeyNumber(key)) return kFirstFunctionKey + number - 1;
  if (const auto named = namedKeyOf(key))
    for (const NamedCode& code : kNamedCodes)
      if (code.key == *named) return code.virtualKey;
  return std::nullopt;
}

}  // namespace corvane
