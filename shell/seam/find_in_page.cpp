/*
 * Words a match count for the find bar: 999 gives "999 matches", while 1000 and 1500 both give
 * "1000+ matches".
 */
#include "shell/seam/find_in_page.hpp"

namespace corvane {

std::string findMatchesText(unsigned matches) {
  if (matches == 0) return "No matches";
  if (matches == 1) return "1 match";
  if (matches >= kFindMaxMatches) return std::to_string(kFindMaxMatches) + "+ matches";
  return std::to_string(matches) + " matches";
}

}  // namespace corvane
