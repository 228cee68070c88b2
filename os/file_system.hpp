#pragma once
// The few file-system operations the program needs, on UTF-8 paths: Win32's wide-character calls
// on Windows, POSIX on Linux. Errors keep the C runtime's numbers (std::generic_category) where
// the library's path operations gave those, so that their texts stay what pages were shown.

#include <cstdint>
#include <optional>
#include <system_error>
#include <vector>

#include "support/path.hpp"

namespace corvane {

enum class FileType { notFound, directory, regular, other };

struct FileStatus {
  FileType type = FileType::notFound;
  std::error_code error;  // set when the system could not say, not-found included
};

// What the path names, links followed.
FileStatus fileStatus(const Path& path);

// Whether the path names a folder. A path that does not exist is no folder and no error.
inline bool isDirectory(const Path& path, std::error_code& error) {
  const FileStatus status = fileStatus(path);
  error = status.type == FileType::notFound ? std::error_code() : status.error;
  return status.type == FileType::directory;
}

// Whether anything is at the path; false when the system cannot say either.
bool pathExists(const Path& path);

// The current folder; nothing (and the error) when the system cannot say.
std::optional<Path> currentFolder(std::error_code& error);

// The folder for temporary files, when it is a folder: TMPDIR, TMP, TEMP or TEMPDIR, else /tmp
// on Linux; what the system names on Windows.
std::optional<Path> temporaryFolder();

// The path made absolute: against the current folder on Linux, by the system's own rules
// (which also resolve "." and "..") on Windows.
std::optional<Path> absolutePath(const Path& path, std::error_code& error);

enum class ReadStop { none, open, size, tooLarge, read };

struct FileBytes {
  std::vector<std::uint8_t> bytes;
  ReadStop stop = ReadStop::none;  // where reading stopped; none: bytes is the whole file
  std::error_code error;           // for open: why the system refused
};

// The whole file, if it holds at most maxBytes. Opening is what checks that the user may read
// it; the size is read from what opened.
FileBytes readWholeFile(const Path& path, std::uint64_t maxBytes);

}  // namespace corvane
