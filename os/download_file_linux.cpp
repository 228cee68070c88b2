#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "download_file.hpp"

namespace corvane {
namespace {

// Far more files of one name than anyone keeps; past it, something else is wrong.
constexpr unsigned kNumberedNames = 1000;

std::string joined(const std::string& folder, const std::string& name) {
  return folder + "/" + name;
}

Error systemError(const std::string& what, int error) {
  return makeError(what + ": " + std::strerror(error));
}

// Creates the file if no file of that name exists: 1 made, 0 taken, -1 failed (errno).
int createNew(const std::string& path, struct stat* made) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) return errno == EEXIST ? 0 : -1;
  const int status = made ? fstat(fd, made) : 0;
  const int saved = errno;
  close(fd);
  errno = saved;
  return status == 0 ? 1 : -1;
}

bool stillHeld(const DownloadFiles& files) {
  struct stat now;
  return lstat(joined(files.folder, files.name).c_str(), &now) == 0 && S_ISREG(now.st_mode) &&
         now.st_size == 0 && std::uint64_t(now.st_dev) == files.device &&
         std::uint64_t(now.st_ino) == files.inode;
}

// A file written elsewhere may arrive with execute bits; a download never keeps them.
void dropExecuteBits(const std::string& path) {
  struct stat status;
  if (lstat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) && (status.st_mode & 0111))
    chmod(path.c_str(), status.st_mode & 0666);
}

enum class Move { Done, Taken, Failed };

// Moves `from` to `to` only if nothing is at `to`: the no-replace rename where the file system
// has one, a hard link where it has not, and where neither exists an empty file made at `to`
// first (whose replacement replaces nothing of anyone's).
Move moveWithoutReplacing(const std::string& from, const std::string& to) {
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
    return Move::Done;
  if (errno == EEXIST) return Move::Taken;
  if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return Move::Failed;
  if (link(from.c_str(), to.c_str()) == 0) {
    unlink(from.c_str());
    return Move::Done;
  }
  if (errno == EEXIST) return Move::Taken;
  if (errno != EPERM && errno != ENOTSUP && errno != ENOSYS && errno != EMLINK) return Move::Failed;
  const int made = createNew(to, nullptr);
  if (made == 0) return Move::Taken;
  if (made < 0) return Move::Failed;
  if (std::rename(from.c_str(), to.c_str()) == 0) return Move::Done;
  const int saved = errno;
  unlink(to.c_str());
  errno = saved;
  return Move::Failed;
}

}  // namespace

Result<DownloadFiles> reserveDownloadFiles(
    const std::string& folder, DownloadNameFor nameFor,
    const std::function<std::string(const std::string& name)>& temporaryFor) {
  DownloadFiles files;
  files.folder = folder;
  files.nameFor = std::move(nameFor);
  for (; files.number < kNumberedNames; ++files.number) {
    files.name = files.nameFor(files.number);
    struct stat made;
    const int outcome = createNew(joined(folder, files.name), &made);
    if (outcome < 0) return systemError("cannot create " + joined(folder, files.name), errno);
    if (outcome == 0) continue;
    files.device = made.st_dev;
    files.inode = made.st_ino;
    files.temporary = temporaryFor(files.name);
    if (createNew(joined(folder, files.temporary), nullptr) == 1) return files;
    const int saved = errno == 0 ? EEXIST : errno;
    unlink(joined(folder, files.name).c_str());
    return systemError("cannot create " + joined(folder, files.temporary), saved);
  }
  return makeError("every numbered name of " + files.nameFor(0) + " is taken in " + folder);
}

Result<std::string> placeDownloadFile(const DownloadFiles& files) {
  const std::string from = joined(files.folder, files.temporary);
  dropExecuteBits(from);
  if (stillHeld(files)) unlink(joined(files.folder, files.name).c_str());
  for (unsigned number = files.number; number < kNumberedNames; ++number) {
    const std::string name = number == files.number ? files.name : files.nameFor(number);
    switch (moveWithoutReplacing(from, joined(files.folder, name))) {
      case Move::Done:
        return name;
      case Move::Taken:
        continue;
      case Move::Failed:
        return systemError("cannot move the download to " + joined(files.folder, name), errno);
    }
  }
  return makeError("every numbered name of " + files.nameFor(0) + " is taken in " + files.folder);
}

void discardDownloadFiles(const DownloadFiles& files) {
  unlink(joined(files.folder, files.temporary).c_str());
  if (stillHeld(files)) unlink(joined(files.folder, files.name).c_str());
}

}  // namespace corvane
