// <windows.h> must come first: the other system headers build on its types.
#include <windows.h>

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>

#include "os/file_system.hpp"
#include "os/wide_text.hpp"

namespace corvane {
namespace {

// The C runtime's calls, as the library's path operations used: their errno texts are the ones
// pages were shown.
std::error_code lastErrno() { return {errno, std::generic_category()}; }

// The C runtime's stat refuses a trailing separator ("C:\\dir\\"): the folder is asked about by
// its name alone.
std::wstring statText(const Path& path) {
  if (path.hasRelativePath() && !path.hasFilename()) return widen(path.parentPath().text());
  return widen(path.text());
}

struct FileCloser {
  std::FILE* file;
  ~FileCloser() { std::fclose(file); }
};

// A system call that fills a buffer and answers the size it needs when the buffer is short.
template <typename Call>
std::optional<std::wstring> wideAnswer(Call call) {
  std::wstring buffer(MAX_PATH, L'\0');
  for (;;) {
    const DWORD size = call(static_cast<DWORD>(buffer.size()), buffer.data());
    if (size == 0) return std::nullopt;
    if (size < buffer.size()) {
      buffer.resize(size);
      return buffer;
    }
    buffer.resize(size);
  }
}

}  // namespace

FileStatus fileStatus(const Path& path) {
  struct _stat64 status;
  if (_wstat64(statText(path).c_str(), &status) != 0) {
    const int code = errno;
    const bool notFound = code == ENOENT || code == ENOTDIR;
    return {notFound ? FileType::notFound : FileType::other, {code, std::generic_category()}};
  }
  if ((status.st_mode & _S_IFMT) == _S_IFDIR) return {FileType::directory, {}};
  if ((status.st_mode & _S_IFMT) == _S_IFREG) return {FileType::regular, {}};
  return {FileType::other, {}};
}

bool pathExists(const Path& path) {
  struct _stat64 status;
  return _wstat64(statText(path).c_str(), &status) == 0;
}

std::optional<Path> currentFolder(std::error_code& error) {
  std::optional<std::wstring> folder =
      wideAnswer([](DWORD size, wchar_t* buffer) { return GetCurrentDirectoryW(size, buffer); });
  if (!folder) {
    error = {static_cast<int>(GetLastError()), std::system_category()};
    return std::nullopt;
  }
  error.clear();
  return Path(narrow(*folder));
}

std::optional<Path> temporaryFolder() {
  std::optional<std::wstring> folder =
      wideAnswer([](DWORD size, wchar_t* buffer) { return GetTempPathW(size, buffer); });
  if (!folder) return std::nullopt;
  Path path(narrow(*folder));
  std::error_code error;
  if (!isDirectory(path, error)) return std::nullopt;
  return path;
}

std::optional<Path> absolutePath(const Path& path, std::error_code& error) {
  error.clear();
  if (path.empty()) {
    error = std::make_error_code(std::errc::invalid_argument);
    return std::nullopt;
  }
  if (path.isAbsolute()) return path;
  std::wstring text = widen(path.text());
  // "\\" alone reads as the start of a server name: of several leading separators, one is kept.
  if (path.hasRootDirectory() && !path.hasRootName()) {
    const std::size_t first = text.find_first_not_of(L"/\\");
    text.erase(0, std::min(text.size(), first) - 1);
  }
  std::optional<std::wstring> full = wideAnswer([&](DWORD size, wchar_t* buffer) {
    return GetFullPathNameW(text.c_str(), size, buffer, nullptr);
  });
  if (!full) {
    error = {static_cast<int>(GetLastError()), std::system_category()};
    return std::nullopt;
  }
  return Path(narrow(*full));
}

FileBytes readWholeFile(const Path& path, std::uint64_t maxBytes) {
  FileBytes result;
  std::FILE* file = _wfopen(widen(path.text()).c_str(), L"rb");
  if (file == nullptr) {
    result.stop = ReadStop::open;
    result.error = lastErrno();
    return result;
  }
  FileCloser closer{file};
  struct _stat64 status;
  if (_fstat64(_fileno(file), &status) != 0 || status.st_size < 0) {
    result.stop = ReadStop::size;
    return result;
  }
  if (static_cast<std::uint64_t>(status.st_size) > maxBytes) {
    result.stop = ReadStop::tooLarge;
    return result;
  }
  result.bytes.resize(static_cast<std::size_t>(status.st_size));
  if (std::fread(result.bytes.data(), 1, result.bytes.size(), file) != result.bytes.size()) {
    result.stop = ReadStop::read;
    result.bytes.clear();
  }
  return result;
}

}  // namespace corvane
