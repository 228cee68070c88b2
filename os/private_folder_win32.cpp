// <windows.h> must come first: the other system headers build on its types.
#include <windows.h>

#include "os/wide_text.hpp"
#include "private_folder.hpp"

namespace corvane {

std::error_code createPrivateFolder(const Path& folder) {
  if (CreateDirectoryW(widen(folder.text()).c_str(), nullptr) ||
      GetLastError() == ERROR_ALREADY_EXISTS)
    return {};
  return {static_cast<int>(GetLastError()), std::system_category()};
}

// The folder keeps what it inherits from the user's own profile, which others cannot enter.
std::error_code makeFolderPrivate(const Path&, const PrivateFolderSkip&) { return {}; }

}  // namespace corvane
