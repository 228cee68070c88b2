#include "support/log.hpp"

#include <cstdio>
#include <string>

namespace corvane {
namespace {

void writeWhole(std::string_view prefix, std::string_view text) {
  std::string line;
  line.reserve(prefix.size() + text.size() + 1);
  line.append(prefix).append(text).push_back('\n');
  // One call for the whole line: the stream's lock keeps it apart from other threads' lines, and
  // standard error is unbuffered, so the line leaves the process at once (in one write on Linux).
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
}

}  // namespace

void logLine(std::string_view message) { writeWhole("corvane: ", message); }

void logLineAsIs(std::string_view line) { writeWhole({}, line); }

}  // namespace corvane
