/*
 * Tests globMatch with tables of pattern, text and expected answer, run as parameterized cases in
 * three groups: literals, wildcards and character classes. A separate test uses a long text to
 * make sure that matching stays fast with many stars. Throughout, the unit is a UTF-8 character,
 * and a byte that is not part of a valid one counts as a character by itself.
 */
#include "support/glob.hpp"

#include <gtest/gtest.h>

#include <string>

namespace corvane {
namespace {

struct GlobCase {
  const char* pattern;
  const char* text;
  bool matches;
};

// Empty because it only ties the parameter type to the suites below, which all run the one test
// body.
class GlobTest : public testing::TestWithParam<GlobCase> {};

TEST_P(GlobTest, MatchesWholeText) {
  const GlobCase& c = GetParam();
  EXPECT_EQ(globMatch(c.pattern, c.text), c.matches) << c.pattern << " vs " << c.text;
}

// Only "*", "?" and "[" are special. A backslash does not escape and a dot is just a dot, and an
// empty pattern matches nothing but an empty text.
INSTANTIATE_TEST_SUITE_P(Literals, GlobTest,
                         testing::Values(GlobCase{"main", "main", true},
                                         GlobCase{"main", "Main", false},
                                         GlobCase{"main", "main2", false},
                                         GlobCase{"main", "amain", false},
                                         GlobCase{"main", "mai", false}, GlobCase{"", "", true},
                                         GlobCase{"", "a", false}, GlobCase{"a\\b", "a\\b", true},
                                         GlobCase{"a.c", "abc", false}));

// A star takes any number of characters, none included, and does not stop at "/". "*a" against
// "bab" fails because the "a" found is not the last character. The texts with a stray byte are
// split into two literals, since a hex escape would otherwise swallow the "b" after it.
INSTANTIATE_TEST_SUITE_P(
    Wildcards, GlobTest,
    testing::Values(GlobCase{"*", "", true}, GlobCase{"*", "any/thing", true},
                    GlobCase{"https://*", "https://a.example/x/y?q", true},
                    GlobCase{"https://*", "http://a.example/", false},
                    GlobCase{"mailto:*", "mailto:", true}, GlobCase{"a*b*c", "aXbYbZc", true},
                    GlobCase{"a*b*c", "aXbYbZ", false}, GlobCase{"*.example", ".example", true},
                    GlobCase{"*a", "bab", false}, GlobCase{"a**b", "ab", true},
                    GlobCase{"?", "", false}, GlobCase{"?", "x", true}, GlobCase{"?", "xy", false},
                    GlobCase{"m?in", "main", true}, GlobCase{"?*", "", false},
                    // "?" takes one character, not one byte: "é" is two bytes, "日" three.
                    GlobCase{"caf?", "caf\xC3\xA9", true}, GlobCase{"?", "\xE6\x97\xA5", true},
                    GlobCase{"??", "\xE6\x97\xA5", false},
                    // A stray byte is one character of its own.
                    GlobCase{"a?b",
                             "a\xFF"
                             "b",
                             true},
                    GlobCase{"a?b",
                             "a\xC3"
                             "b",
                             true}));

// Both "!" and "^" negate. A "]" placed first is a member, so "[]a]" holds "]" and "a"; a "-" at
// either end is a member too. A backward range such as "[z-a]" is empty. In "[a-\xFF]" the members
// are "a", "-" and the stray byte, so "b" is outside and the negated form accepts it.
INSTANTIATE_TEST_SUITE_P(
    Classes, GlobTest,
    testing::Values(
        GlobCase{"[abc]", "b", true}, GlobCase{"[abc]", "d", false}, GlobCase{"[abc]", "ab", false},
        GlobCase{"[a-z]x", "qx", true}, GlobCase{"[a-z]", "Q", false},
        GlobCase{"[!a-z]", "Q", true}, GlobCase{"[!a-z]", "q", false},
        GlobCase{"[^a-z]", "q", false}, GlobCase{"[^a-z]", "1", true}, GlobCase{"[]]", "]", true},
        GlobCase{"[]a]", "a", true}, GlobCase{"[!]]", "]", false}, GlobCase{"[!]]", "x", true},
        GlobCase{"[a-]", "-", true}, GlobCase{"[-a]", "-", true}, GlobCase{"[z-a]", "m", false},
        GlobCase{"[*]", "*", true}, GlobCase{"[*]", "x", false}, GlobCase{"[?]", "x", false},
        GlobCase{"[\xC3\xA9]", "\xC3\xA9", true}, GlobCase{"[\xC3\xA9]", "\xC3", false},
        // An unterminated "[" is an ordinary character; what follows keeps its meaning.
        GlobCase{"[abc", "[abc", true}, GlobCase{"[abc", "a", false}, GlobCase{"a[", "a[", true},
        GlobCase{"[*", "[xyz", true}, GlobCase{"[]", "[]", true}, GlobCase{"[!]", "[!]", true},
        // A range joins code points only: with a stray byte at an end it is three members.
        GlobCase{"[\x80-\xFF]", "\x90", false}, GlobCase{"[\x80-\xFF]", "\xFF", true},
        GlobCase{"[\x80-\xFF]", "-", true}, GlobCase{"[@-\xFF]", "\x85", false},
        GlobCase{"[a-\xFF]", "b", false}, GlobCase{"[a-\xFF]", "\xC3\xA9", false},
        GlobCase{"[a-\xFF]", "-", true}, GlobCase{"[!a-\xFF]", "b", true}));

TEST(GlobPathologicalTest, ManyStarsAgainstLongMismatchFinishes) {
  // Exponential backtracking would not finish this within any test timeout.
  const std::string text(20000, 'a');
  // The text has no "b", so the answer is known only after the possible placings of the stars are
  // ruled out.
  EXPECT_FALSE(globMatch("a*a*a*a*a*a*a*a*a*a*a*a*b", text));
  // The same stars with an ending that fits: the final "a" must land on the last of the 20000
  // characters, not on the first one free.
  EXPECT_TRUE(globMatch("a*a*a*a*a*a*a*a*a*a*a*a*a", text));
  EXPECT_FALSE(globMatch("*?*?*?*?*?*?*?*?*?*?*?b", text));
}

}  // namespace
}  // namespace corvane
