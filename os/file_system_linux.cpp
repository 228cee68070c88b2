/*
 * Carries out the file operations with POSIX calls on the path's text as it stands.
 * temporaryFolder relies on fileStatus through isDirectory, and absolutePath relies on
 * currentFolder; the other functions go straight to the system. Where an error code is reported,
 * errno is read right after the failing call, since a later call may overwrite it.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "os/file_system.hpp"

namespace corvane {
namespace {

std::error_code lastError() { return {errno, std::generic_category()}; }

// ENOTDIR arises when a parent is not a folder, as in "/a/file/x" where "/a/file" is a regular
// file; nothing can exist there either.
bool isNotFound(int code) { return code == ENOENT || code == ENOTDIR; }

// Closes the descriptor on each way out of readWholeFile. It must be built only after open has
// succeeded, and a copy would close the descriptor twice.
struct FileCloser {
  int descriptor;
  ~FileCloser() { close(descriptor); }
};

}  // namespace

FileStatus fileStatus(const Path& path) {
  struct stat status;
  if (stat(path.text().c_str(), &status) != 0) {
    const std::error_code error = lastError();
    // A refusal such as EACCES gives other, not notFound, so isDirectory passes that error on but
    // stays silent about a missing path.
    return {isNotFound(errno) ? FileType::notFound : FileType::other, error};
  }
  if (S_ISDIR(status.st_mode)) return {FileType::directory, {}};
  if (S_ISREG(status.st_mode)) return {FileType::regular, {}};
  return {FileType::other, {}};
}

bool pathExists(const Path& path) {
  struct stat status;
  return stat(path.text().c_str(), &status) == 0;
}

std::optional<Path> currentFolder(std::error_code& error) {
  std::string buffer(256, '\0');
  // ERANGE means the buffer is too short, the closing NUL included: a path of 256 bytes fails at
  // 256 and fits at 512.
  while (getcwd(buffer.data(), buffer.size()) == nullptr) {
    if (errno != ERANGE) {
      error = lastError();
      return std::nullopt;
    }
    buffer.resize(buffer.size() * 2);
  }
  error.clear();
  buffer.resize(buffer.find('\0'));
  return Path(std::move(buffer));
}

std::optional<Path> temporaryFolder() {
  Path folder("/tmp");
  // The first variable that is set decides, even when it names no folder: the result is then
  // nothing, and neither the later names nor "/tmp" are tried.
  for (const char* name : {"TMPDIR", "TMP", "TEMP", "TEMPDIR"}) {
    if (const char* value = std::getenv(name)) {
      folder = Path(value);
      break;
    }
  }
  std::error_code error;
  if (!isDirectory(folder, error)) return std::nullopt;
  return folder;
}

std::optional<Path> absolutePath(const Path& path, std::error_code& error) {
  if (path.isAbsolute()) {
    error.clear();
    return path;
  }
  std::optional<Path> current = currentFolder(error);
  if (!current) return std::nullopt;
  // "." and ".." are kept: "../x" from "/home/a" gives "/home/a/../x". A caller that compares
  // paths must normalise first, as revealItem does.
  return *current / path;
}

FileBytes readWholeFile(const Path& path, std::uint64_t maxBytes) {
  FileBytes result;
  const int descriptor = open(path.text().c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) {
    result.stop = ReadStop::open;
    result.error = lastError();
    return result;
  }
  FileCloser closer{descriptor};
  struct stat status;
  if (fstat(descriptor, &status) != 0 || status.st_size < 0) {
    result.stop = ReadStop::size;
    return result;
  }
  // The cast is sound because negative sizes have already returned. With maxBytes 10, a file of 10
  // bytes is read and one of 11 is not.
  if (static_cast<std::uint64_t>(status.st_size) > maxBytes) {
    result.stop = ReadStop::tooLarge;
    return result;
  }
  result.bytes.resize(static_cast<std::size_t>(status.st_size));
  std::size_t done = 0;
  // One read may return less than asked: 10 bytes can arrive as 6 and then 4, so done marks where
  // the next part goes.
  while (done < result.bytes.size()) {
    const ssize_t got = read(descriptor, result.bytes.data() + done, result.bytes.size() - done);
    if (got < 0 && errno == EINTR) continue;
    // Zero means the file ended before the size measured above. The part already read is dropped,
    // so a caller never gets a cut file as a whole one.
    if (got <= 0) {
      result.stop = ReadStop::read;
      result.bytes.clear();
      return result;
    }
    done += static_cast<std::size_t>(got);
  }
  return result;
}

}  // namespace corvane
