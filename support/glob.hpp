#pragma once
// Glob patterns for window and web-view labels and page addresses in the access policy and the
// opener's scope.

#include <string_view>

namespace corvane {

// Whether `pattern` matches the whole of `text`, case-sensitively. `*` matches any run of
// characters, "/" included; `?` matches exactly one character; `[...]` matches one character of
// the class (ranges such as "a-z", "!" or "^" first to negate, a "]" first is a member). A "["
// without its closing "]" stands for itself. There is no escape character. Characters are UTF-8
// code points; a byte that is not part of a valid sequence is a character of its own, which a
// range never includes: "x-y" with such a byte at either end is the three characters.
bool globMatch(std::string_view pattern, std::string_view text);

}  // namespace corvane
