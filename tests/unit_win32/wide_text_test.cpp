/*
 * Exercises the conversions between UTF-8 and the UTF-16 that Windows takes, in both directions
 * and then as a round trip, plus the helper that consumes a string allocated by COM. Broken input
 * never fails in these cases: U+FFFD stands in for what cannot be decoded.
 */
#include "os/wide_text.hpp"

#include <gtest/gtest.h>

#include <objbase.h>

#include <cstring>

namespace corvane {
namespace {

// An embedded NUL must survive, so the last case gives explicit lengths; a plain literal would
// stop at the NUL.
TEST(WideText, NarrowReplacesLoneSurrogates) {
  const std::pair<std::wstring, std::string> cases[] = {
      {L"", ""},
      {L"plain", "plain"},
      {L"\u00E9\u20AC", "\xC3\xA9\xE2\x82\xAC"},
      {L"\xD83D\xDE00", "\xF0\x9F\x98\x80"},  // a pair: one code point
      {L"a\xD83D", "a\xEF\xBF\xBD"},          // high surrogate at the end
      {L"\xD83D"
       L"b",
       "\xEF\xBF\xBD"
       "b"},                                          // high surrogate before a non-surrogate
      {L"\xDE00\xD83D", "\xEF\xBF\xBD\xEF\xBF\xBD"},  // reversed pair
      {L"\xD83D\xD83D\xDE00", "\xEF\xBF\xBD\xF0\x9F\x98\x80"},  // the second high one pairs
      {std::wstring(L"a\0b", 3), std::string("a\0b", 3)},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(narrow(in), out) << testing::PrintToString(out);
}

// The encoded surrogate ED A0 80 yields three replacements, one per byte, while the cut-off C3
// yields one.
TEST(WideText, WidenDecodesUtf8AndReplacesBrokenSequences) {
  const std::pair<std::string, std::wstring> cases[] = {
      {"", L""},
      {"plain", L"plain"},
      {"\xC3\xA9\xE2\x82\xAC", L"\u00E9\u20AC"},
      {"\xF0\x9F\x98\x80", L"\xD83D\xDE00"},
      {"\xF4\x8F\xBF\xBF", L"\xDBFF\xDFFF"},  // the last code point
      {"a\xC3", L"a\xFFFD"},
      {"\xED\xA0\x80", L"\xFFFD\xFFFD\xFFFD"},  // an encoded surrogate is not UTF-8
      {"\xFF"
       "x",
       L"\xFFFD"
       L"x"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(widen(in), out) << testing::PrintToString(in);
}

TEST(WideText, ValidTextSurvivesTheRoundTrip) {
  for (std::string_view text :
       {"", "corvane", "\xC3\xA9t\xC3\xA9", "\xF0\x9F\x98\x80 \xE2\x82\xAC"})
    EXPECT_EQ(narrow(widen(text)), text);
}

TEST(WideText, TakeCoTaskStringNarrowsAndFrees) {
  EXPECT_EQ(takeCoTaskString(nullptr), "");

  // The array holds four letters and a terminator, and sizeof copies all five, so the callee can
  // find the end.
  const wchar_t text[] = L"caf\u00E9";
  auto* copy = static_cast<wchar_t*>(CoTaskMemAlloc(sizeof text));
  ASSERT_NE(copy, nullptr);
  std::memcpy(copy, text, sizeof text);
  EXPECT_EQ(takeCoTaskString(copy), "caf\xC3\xA9");
}

}  // namespace
}  // namespace corvane
