/*
 * Runs the text helpers over tables of raw bytes: percent decoding, UTF-8 repair and checking, and
 * hex output. The repair and the check get many of the same inputs, which holds both to one idea
 * of valid UTF-8.
 */
#include "support/text.hpp"

#include <gtest/gtest.h>

namespace corvane {
namespace {

TEST(Text, PercentDecodeKeepsMalformedEscapes) {
  // A percent sign without two hex digits after it stays, and reading goes on at the next
  // character: in %%41 the first sign is kept and %41 still becomes A.
  const std::pair<const char*, std::string> cases[] = {
      {"a%20b", "a b"},
      {"%2f%2F", "//"},
      {"%", "%"},
      {"%4", "%4"},
      {"%4g", "%4g"},
      {"%%41", "%A"},
      {"%00", std::string(1, '\0')},
      {"100%!", "100%!"},
      {"%C3%A9", "\xC3\xA9"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(percentDecode(in), out) << in;
}

TEST(Text, Utf8LossyReplacesEachBrokenSequence) {
  // E2 82 is a proper beginning, so it gives one mark; A0 may not follow ED, so ED, A0 and 80 give
  // one each.
  const std::pair<std::string, std::string> cases[] = {
      {"plain", "plain"},
      {"\xC3\xA9", "\xC3\xA9"},
      {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
      {"\xFF", "\xEF\xBF\xBD"},
      {"a\xC3", "a\xEF\xBF\xBD"},  // truncated at the end
      {"\xE2\x82"
       "A",
       "\xEF\xBF\xBD"
       "A"},                                                     // one U+FFFD for the broken prefix
      {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},                  // overlong form
      {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // surrogate
      {"\xF4\x90\x80\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // > U+10FFFF
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(utf8Lossy(in), out);
}

TEST(Text, LowerHexKeepsEveryByteAndItsOrder) {
  const std::uint8_t bytes[] = {0x00, 0x0f, 0xa5, 0xff, 0x10};
  EXPECT_EQ(lowerHex(bytes), "000fa5ff10");
  EXPECT_EQ(lowerHex(std::span<const std::uint8_t>()), "");
}

TEST(Utf8Test, ValidityMatchesWhatLossyDecodingWouldChange) {
  // U+FFFD already in the input is valid, so its presence in repaired text does not prove that
  // anything was replaced.
  for (std::string_view valid : {"", "plain", "\xC3\xA9", "\xF0\x9F\x98\x80",
                                 "a\xEF\xBF\xBD"
                                 "b"})
    EXPECT_TRUE(isValidUtf8(valid)) << valid;
  for (std::string_view broken : {"\xFF", "a\xC3",
                                  "\xE2\x82"
                                  "A",
                                  "\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "ok\x80"})
    EXPECT_FALSE(isValidUtf8(broken)) << broken;
}

}  // namespace
}  // namespace corvane
