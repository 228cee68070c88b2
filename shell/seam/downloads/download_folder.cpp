/*
 * Picks the download folder from two optional paths by comparing text alone; it neither looks at
 * the disk nor creates anything.
 */
#include "shell/seam/downloads/download_folder.hpp"

#include <string_view>

namespace corvane {
namespace {

// "/home/a/" and "/home/a" are one folder; "/" stays "/".
std::string_view withoutTrailingSlashes(std::string_view path) {
  while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
  return path;
}

bool absolute(const std::optional<std::string>& path) {
  return path && !path->empty() && path->front() == '/';
}

}  // namespace

std::optional<std::string> chooseDownloadFolder(const std::optional<std::string>& xdgDownload,
                                                const std::optional<std::string>& home) {
  const bool homeKnown = absolute(home);
  // Both sides lose their trailing slashes first, so a setting of "/home/a/" with home "/home/a"
  // counts as home itself and gives "/home/a/Downloads".
  if (absolute(xdgDownload) &&
      !(homeKnown && withoutTrailingSlashes(*xdgDownload) == withoutTrailingSlashes(*home)))
    return std::string(withoutTrailingSlashes(*xdgDownload));
  if (!homeKnown) return std::nullopt;
  const std::string_view base = withoutTrailingSlashes(*home);
  // A home of "/" already ends in the separator, giving "/Downloads" rather than "//Downloads".
  return std::string(base) + (base == "/" ? "" : "/") + "Downloads";
}

}  // namespace corvane
