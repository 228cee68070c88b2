#pragma once
// Paths to and from the UTF-8 text pages and logs speak. A Path is UTF-8 itself: the system's
// wide or byte form is made only where a system call takes it (os/).

#include <string>
#include <string_view>

#include "support/path.hpp"

namespace corvane {

inline Path pathFromUtf8(std::string_view text) { return Path(std::string(text)); }
inline std::string utf8FromPath(const Path& path) { return path.text(); }

}  // namespace corvane
