#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "small_file.hpp"

namespace corvane {
namespace {

std::error_code lastError() { return {errno, std::generic_category()}; }

// Writes all of `bytes`, through short writes and interruptions.
bool writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

}  // namespace

std::error_code replaceSmallFile(const std::string& path, std::string_view contents) {
  // A name of this process's own, so that two copies of the program never write the same one.
  const std::string temporary = path + ".new-" + std::to_string(getpid());
  const int fd =
      open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
  if (fd < 0) return lastError();
  std::error_code error;
  if (!writeAll(fd, contents) || fsync(fd) != 0) error = lastError();
  if (close(fd) != 0 && !error) error = lastError();
  if (!error && rename(temporary.c_str(), path.c_str()) != 0) error = lastError();
  if (error) unlink(temporary.c_str());
  return error;
}

}  // namespace corvane
