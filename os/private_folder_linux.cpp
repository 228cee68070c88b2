#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <memory>
#include <string_view>

#include "private_folder.hpp"

namespace corvane {
namespace {

constexpr mode_t kOpenToOthers = S_IRWXG | S_IRWXO | S_ISUID | S_ISGID;

std::error_code lastError() { return {errno, std::generic_category()}; }

// Whether a folder or file could be used by others than its owner; if so it becomes the owner's
// alone. Links are never changed: chmod would change what they point at.
std::error_code makePrivate(const Path& path, const struct stat& status) {
  if (S_ISLNK(status.st_mode) || (status.st_mode & kOpenToOthers) == 0) return {};
  const mode_t mode = S_ISDIR(status.st_mode) ? S_IRWXU : S_IRUSR | S_IWUSR;
  return chmod(path.text().c_str(), mode) == 0 ? std::error_code() : lastError();
}

void makeContentsPrivate(const Path& folder, const PrivateFolderSkip& skipped) {
  std::unique_ptr<DIR, int (*)(DIR*)> listing(opendir(folder.text().c_str()), closedir);
  if (!listing) {
    skipped(folder, lastError());
    return;
  }
  for (;;) {
    errno = 0;
    const dirent* entry = readdir(listing.get());
    if (entry == nullptr) break;
    const std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    const Path path = folder / Path(std::string(name));
    struct stat status;
    if (lstat(path.text().c_str(), &status) != 0) {
      skipped(path, lastError());
      continue;
    }
    if (auto changed = makePrivate(path, status)) skipped(path, changed);
    if (S_ISDIR(status.st_mode)) makeContentsPrivate(path, skipped);
  }
  if (errno != 0) skipped(folder, lastError());
}

}  // namespace

std::error_code createPrivateFolder(const Path& folder) {
  if (mkdir(folder.text().c_str(), S_IRWXU) == 0 || errno == EEXIST) return {};
  return {errno, std::generic_category()};
}

std::error_code makeFolderPrivate(const Path& folder, const PrivateFolderSkip& skipped) {
  struct stat status;
  if (lstat(folder.text().c_str(), &status) != 0) return lastError();
  // A profile folder that is a link points where its user put it on purpose; it is left alone.
  if (S_ISLNK(status.st_mode)) return {};
  if (!S_ISDIR(status.st_mode)) return std::make_error_code(std::errc::not_a_directory);
  if (auto changed = makePrivate(folder, status)) return changed;
  makeContentsPrivate(folder, skipped);
  return {};
}

}  // namespace corvane
