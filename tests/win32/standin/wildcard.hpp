#pragma once
// The runtime's filter patterns: `*` stands for any run of characters, everything else for
// itself.

#include <string_view>

namespace corvane::standin {

bool wildcardMatch(std::wstring_view pattern, std::wstring_view text);

}  // namespace corvane::standin
