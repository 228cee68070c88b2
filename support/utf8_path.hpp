#pragma once
// Paths to and from the UTF-8 text pages and logs speak. The native path type may not be UTF-8:
// on Windows a plain std::string converts through the ANSI code page, which loses characters.

#include <filesystem>
#include <string>
#include <string_view>

namespace corvane {

std::filesystem::path pathFromUtf8(std::string_view text);
std::string utf8FromPath(const std::filesystem::path& path);

}  // namespace corvane
