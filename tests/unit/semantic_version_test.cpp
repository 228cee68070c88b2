/*
 * Holds parseSemanticVersion to two tables: texts that must parse into the listed fields and print
 * back unchanged, and texts that must be refused.
 */
#include "context/semantic_version.hpp"

#include <gtest/gtest.h>

namespace corvane {
namespace {

TEST(SemanticVersion, ParsesValidTexts) {
  struct Case {
    const char* text;
    SemanticVersion expected;
  };
  const Case cases[] = {
      {"0.1.1", {0, 1, 1, "", ""}},
      {"10.20.30", {10, 20, 30, "", ""}},
      {"1.0.0-alpha.1", {1, 0, 0, "alpha.1", ""}},
      {"1.0.0+build.5", {1, 0, 0, "", "build.5"}},
      {"1.0.0-rc.1+sha.0a1", {1, 0, 0, "rc.1", "sha.0a1"}},
      {"1.0.0-x-y-z.--", {1, 0, 0, "x-y-z.--", ""}},
      {"1.0.0+001", {1, 0, 0, "", "001"}},  // build metadata may have leading zeros
  };
  for (const Case& c : cases) {
    auto parsed = parseSemanticVersion(c.text);
    // Ends the test at the first row that fails, since the lines below read the parsed value.
    ASSERT_TRUE(parsed.ok()) << c.text << ": " << parsed.error().message;
    EXPECT_EQ(*parsed, c.expected) << c.text;
    // Printing back guards what the fields alone could hide: both separators of
    // "1.0.0-rc.1+sha.0a1" must return, and "001" must stay text, not become 1.
    EXPECT_EQ(parsed->toString(), c.text);
  }
}

TEST(SemanticVersion, RejectsMalformedTexts) {
  // The near misses matter most: "1.2.3-01" fails for the leading zero that build metadata may
  // have, and 99999999999999999999 is above 2^64 - 1, so it must be refused rather than wrapped.
  for (const char* text : {"",
                           "1",
                           "1.2",
                           "1.2.3.4",
                           "01.2.3",
                           "1.02.3",
                           "1.2.03",
                           "a.b.c",
                           "1.2.3-",
                           "1.2.3+",
                           "1.2.3-01",
                           "1.2.3-a..b",
                           "1.2.3-a_b",
                           "1.2.3+a+b",
                           " 1.2.3",
                           "1.2.3 ",
                           "-1.2.3",
                           "+1.2.3",
                           "99999999999999999999.0.0",
                           "1..3"})
    EXPECT_FALSE(parseSemanticVersion(text).ok()) << text;
}

}  // namespace
}  // namespace corvane
