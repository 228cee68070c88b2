// The one table of key names the accelerator parser and both backends read: characters, words
// and function keys as canonical names, and the Shift rule a key press is read by.
#include "resources/key_names.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "resources/accelerator.hpp"

namespace corvane {
namespace {

TEST(KeyNames, CharactersNameTheirKeysBothWays) {
  const std::pair<char32_t, const char*> named[] = {
      {U'a', "A"},      {U'Z', "Z"},         {U'0', "0"},           {U'9', "9"},
      {U'+', "Plus"},   {U'-', "Minus"},     {U'=', "Equal"},       {U',', "Comma"},
      {U'.', "Period"}, {U'/', "Slash"},     {U'\\', "Backslash"},  {U';', "Semicolon"},
      {U'\'', "Quote"}, {U'`', "Backquote"}, {U'[', "BracketLeft"}, {U']', "BracketRight"},
  };
  for (const auto& [character, name] : named) {
    EXPECT_EQ(keyNameOfCharacter(character), name) << name;
    // Letters come back in upper case.
    const char32_t back = character >= U'a' && character <= U'z' ? character - 32 : character;
    EXPECT_EQ(characterOfKeyName(name), back) << name;
  }
  for (char32_t unnamed : {U'!', U' ', U'*', U'\u00F6', U'\u0131', char32_t{0}})
    EXPECT_EQ(keyNameOfCharacter(unnamed), "") << static_cast<unsigned>(unnamed);
  for (const char* name : {"a", "Enter", "F1", "plus", ""}) EXPECT_EQ(characterOfKeyName(name), 0u);
}

TEST(KeyNames, WordsAndFunctionKeys) {
  const std::pair<const char*, const char*> words[] = {
      {"enter", "Enter"},   {"return", "Enter"},        {"del", "Delete"},
      {"esc", "Escape"},    {"pageup", "PageUp"},       {"pgup", "PageUp"},
      {"pgdn", "PageDown"}, {"arrowleft", "Left"},      {"right", "Right"},
      {"space", "Space"},   {"backquote", "Backquote"}, {"bracketright", "BracketRight"},
  };
  for (const auto& [word, name] : words) EXPECT_EQ(keyNameOfWord(word), name) << word;
  for (const char* other : {"Enter", "a", "f5", "keya", "nope", ""})
    EXPECT_EQ(keyNameOfWord(other), std::nullopt) << other;

  EXPECT_EQ(functionKeyName(1), "F1");
  EXPECT_EQ(functionKeyName(24), "F24");
  EXPECT_EQ(functionKeyName(0), "");
  EXPECT_EQ(functionKeyName(25), "");
  EXPECT_EQ(functionKeyNumber("F7"), 7u);
  EXPECT_EQ(functionKeyNumber("F24"), 24u);
  for (const char* other : {"F0", "F25", "F05", "f5", "F", "Fx", "F1x"})
    EXPECT_EQ(functionKeyNumber(other), 0u) << other;

  EXPECT_EQ(namedKeyOf("PageDown"), NamedKey::PageDown);
  EXPECT_EQ(keyName(NamedKey::Backspace), "Backspace");
  EXPECT_EQ(namedKeyOf("Plus"), std::nullopt);  // punctuation is named by its character
  EXPECT_EQ(namedKeyOf("enter"), std::nullopt);
}

TEST(KeyNames, ShiftNamesAnotherKeyOnlyWhenHeldAndDifferent) {
  constexpr unsigned kCtrlShift = kModControl | kModShift;
  struct Case {
    const char* key;
    const char* shifted;
    unsigned modifiers;
    const char* produced;
  };
  const Case cases[] = {
      {"Equal", "Plus", kCtrlShift, "Plus"},
      {"Equal", "Plus", kModControl, ""},  // no Shift held
      {"S", "S", kCtrlShift, ""},          // Shift+S types the same key
      {"1", "", kCtrlShift, ""},           // what it typed has no name
      {"", "Plus", kCtrlShift, ""},        // a key with no name produces nothing
  };
  for (const Case& c : cases) {
    const KeyPress press = readKeyPress(c.key, c.shifted, c.modifiers);
    EXPECT_EQ(press.key, c.key) << c.key << "/" << c.shifted;
    EXPECT_EQ(press.produced, c.produced) << c.key << "/" << c.shifted;
    EXPECT_EQ(press.modifiers, c.modifiers) << c.key << "/" << c.shifted;
  }
}

}  // namespace
}  // namespace corvane
