#pragma once
// What the find bar over a page says of its search.

#include <string>

namespace corvane {

// The most matches a search counts and marks; more are reported as this many.
inline constexpr unsigned kFindMaxMatches = 1000;

// "No matches", "1 match", "7 matches"; at the limit, "1000+ matches".
std::string findMatchesText(unsigned matches);

}  // namespace corvane
