/*
 * Reduces locale names to a list of distinct languages, keeping the first appearance of each so
 * that the order of preference survives.
 */
#include "shell/seam/spelling_languages.hpp"

#include <algorithm>

namespace corvane {
namespace {

bool isLanguageName(std::string_view name) {
  if (name.empty() || name == "C" || name == "POSIX") return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
  });
}

}  // namespace

std::vector<std::string> spellingLanguages(const std::vector<std::string_view>& localeNames) {
  std::vector<std::string> languages;
  for (std::string_view name : localeNames) {
    // Cut before the check, so "C.UTF-8" becomes "C" and is refused; a name with neither mark
    // stays whole.
    name = name.substr(0, name.find_first_of(".@"));
    if (!isLanguageName(name)) continue;
    if (std::find(languages.begin(), languages.end(), name) == languages.end())
      languages.emplace_back(name);
  }
  return languages;
}

}  // namespace corvane
