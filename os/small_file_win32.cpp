// <windows.h> must come first: the other system headers build on its types.
#include <windows.h>

#include <algorithm>
#include <string>

#include "os/wide_text.hpp"
#include "small_file.hpp"

namespace corvane {
namespace {

std::error_code lastError() { return {static_cast<int>(GetLastError()), std::system_category()}; }

struct HandleCloser {
  HANDLE handle;
  ~HandleCloser() {
    if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
  }
};

}  // namespace

std::error_code replaceSmallFile(const std::string& path, std::string_view contents) {
  // A name of this process's own, so that two copies of the program never write the same one.
  const std::wstring target = widen(path);
  const std::wstring temporary = target + widen(".new-" + std::to_string(GetCurrentProcessId()));
  std::error_code error;
  {
    HandleCloser created{CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                     FILE_ATTRIBUTE_NORMAL, nullptr)};
    if (created.handle == INVALID_HANDLE_VALUE) return lastError();
    while (!contents.empty() && !error) {
      DWORD written = 0;
      const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(contents.size(), 1u << 20));
      if (!WriteFile(created.handle, contents.data(), chunk, &written, nullptr) || written == 0)
        error = lastError();
      else
        contents.remove_prefix(written);
    }
    if (!error && !FlushFileBuffers(created.handle)) error = lastError();
  }
  if (!error && !MoveFileExW(temporary.c_str(), target.c_str(),
                             MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    error = lastError();
  if (error) DeleteFileW(temporary.c_str());
  return error;
}

}  // namespace corvane
