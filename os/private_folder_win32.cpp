// <windows.h> must come first: the other system headers build on its types.
#include <windows.h>

#include "private_folder.hpp"

namespace corvane {

std::error_code createPrivateFolder(const std::filesystem::path& folder) {
  if (CreateDirectoryW(folder.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS)
    return {};
  return {static_cast<int>(GetLastError()), std::system_category()};
}

}  // namespace corvane
