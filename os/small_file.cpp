/*
 * Turns the outcome of a size-limited read into a SmallFile, keeping a missing file apart from one
 * that exists but could not be read.
 */
#include "os/small_file.hpp"

#include "os/file_system.hpp"

namespace corvane {

SmallFile readSmallFile(const std::string& path, std::size_t limit) {
  SmallFile file;
  const FileBytes read = readWholeFile(Path(path), limit);
  if (read.stop == ReadStop::open) {
    // No such file is no error: there is nothing to read yet.
    if (read.error != std::errc::no_such_file_or_directory) file.error = read.error;
    return file;
  }
  file.exists = true;
  switch (read.stop) {
    case ReadStop::none:
      file.contents.assign(read.bytes.begin(), read.bytes.end());
      break;
    case ReadStop::tooLarge:
      file.error = std::make_error_code(std::errc::file_too_large);
      break;
    default:
      // A stop that carries no error code still becomes io_error, so it cannot pass for an empty
      // file.
      file.error = read.error ? read.error : std::make_error_code(std::errc::io_error);
      break;
  }
  return file;
}

}  // namespace corvane
