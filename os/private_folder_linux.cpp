#include <sys/stat.h>

#include <cerrno>

#include "private_folder.hpp"

namespace corvane {

std::error_code createPrivateFolder(const std::filesystem::path& folder) {
  if (mkdir(folder.c_str(), S_IRWXU) == 0 || errno == EEXIST) return {};
  return {errno, std::generic_category()};
}

}  // namespace corvane
