#pragma once
// The languages spell checking follows: the user's, as the locale names them.

#include <string>
#include <string_view>
#include <vector>

namespace corvane {

// From the locale's names in order of preference ("de_AT.UTF-8", "de_AT", "de", "C"...): each
// language with its territory and without codeset or modifier ("de_AT"), once, in that order;
// "C" and "POSIX" name no language. Empty when none is left.
std::vector<std::string> spellingLanguages(const std::vector<std::string_view>& localeNames);

}  // namespace corvane
