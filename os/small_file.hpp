#pragma once
// Small files of the program's own (its remembered decisions): read whole, and replaced in one
// step so that a crash or a full disk never leaves half a file behind. Paths are UTF-8.

#include <cstddef>
#include <string>
#include <string_view>
#include <system_error>

namespace corvane {

struct SmallFile {
  bool exists = false;   // false with no error: there is no such file
  std::string contents;  // when it exists and could be read
  std::error_code error;
};

// The whole file; an error when it cannot be read or is larger than `limit` bytes.
SmallFile readSmallFile(const std::string& path, std::size_t limit);

// Writes `contents` to a new file beside `path`, flushes it to the disk and renames it over `path`:
// a reader finds the old contents or the new, never a part. The file is the user's alone (0600
// on Linux; on Windows it takes the permissions of its folder). On failure the old file is left as
// it was and no temporary file stays behind.
std::error_code replaceSmallFile(const std::string& path, std::string_view contents);

}  // namespace corvane
