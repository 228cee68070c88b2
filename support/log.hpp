#pragma once
// The one place the program writes to standard error. A diagnostic line has one form on every
// system: "corvane: <message>". Each line goes out in one write, so that lines written by
// several threads at once never run into each other. The message is text the caller made; it
// holds no line break of its own.

#include <string_view>

namespace corvane {

// Any thread. Writes "corvane: " + message + "\n".
void logLine(std::string_view message);

// Any thread. Writes line + "\n" without the prefix, for the few lines whose text others read
// as it stands: the report of a start that failed, and the start-up timeline's marks.
void logLineAsIs(std::string_view line);

}  // namespace corvane
