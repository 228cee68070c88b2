// The program's diagnostic lines as they reach the process's standard error: one form, one line
// break, and whole lines when several threads write at once.
#include "support/log.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

namespace corvane {
namespace {

TEST(Log, WritesTheTextAsOneLineInItsForm) {
  struct Case {
    void (*write)(std::string_view);
    std::string_view text;
    std::string expected;
  };
  const Case cases[] = {
      {logLine, "dropped a bridge request: no key", "corvane: dropped a bridge request: no key\n"},
      {logLine, "", "corvane: \n"},
      // All of the text, not only what comes before a NUL.
      {logLine, std::string_view("a\0b", 3), std::string("corvane: a\0b\n", 13)},
      {logLineAsIs, "Failed to setup app: the engine could not start",
       "Failed to setup app: the engine could not start\n"},
  };
  for (const Case& c : cases) {
    ::testing::internal::CaptureStderr();
    c.write(c.text);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.expected) << c.text;
  }
}

std::string threadLine(int thread, int line) {
  // Long enough that a line sent in pieces is cut by the other threads' lines.
  return "thread " + std::to_string(thread) + " line " + std::to_string(line) + " " +
         std::string(400, static_cast<char>('a' + thread));
}

TEST(Log, LinesFromSeveralThreadsComeOutWhole) {
  constexpr int kThreads = 8;
  constexpr int kLines = 300;
  ::testing::internal::CaptureStderr();
  {
    std::vector<std::thread> writers;
    for (int t = 0; t < kThreads; ++t)
      writers.emplace_back([t] {
        for (int i = 0; i < kLines; ++i) logLine(threadLine(t, i));
      });
    for (std::thread& writer : writers) writer.join();
  }
  const std::string written = ::testing::internal::GetCapturedStderr();

  std::vector<std::string> expected;
  for (int t = 0; t < kThreads; ++t)
    for (int i = 0; i < kLines; ++i) expected.push_back("corvane: " + threadLine(t, i));
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < written.size();) {
    const std::size_t end = std::min(written.find('\n', at), written.size());
    lines.push_back(written.substr(at, end - at));
    at = end + 1;
  }
  ASSERT_FALSE(written.empty());
  EXPECT_EQ(written.back(), '\n');
  std::sort(expected.begin(), expected.end());
  std::sort(lines.begin(), lines.end());
  // Compared whole, not line by line: a mixed-up run would print thousands of failures.
  EXPECT_TRUE(lines == expected) << lines.size() << " lines read, " << expected.size()
                                 << " written; a line came out cut or mixed with another";
}

}  // namespace
}  // namespace corvane
