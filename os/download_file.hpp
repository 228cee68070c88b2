#pragma once
// The files of a download in the user's download folder, made so that no file is ever replaced
// (Linux; the Windows engine places its downloads itself). Each name is taken by creating it
// (O_EXCL), never by looking first, so nothing can come between the choice and the file.

#include <cstdint>
#include <functional>
#include <string>

#include "support/result.hpp"

namespace corvane {

// The name of place `number` of a name's sequence (0 is the name itself).
using DownloadNameFor = std::function<std::string(unsigned number)>;

struct DownloadFiles {
  std::string folder;
  DownloadNameFor nameFor;
  unsigned number = 0;    // the place in the sequence of the name held
  std::string name;       // held by an empty file of that name while the download runs
  std::string temporary;  // the file the engine writes, beside it
  // The empty file that holds the name: only that file is ever removed or replaced.
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
};

// Holds the first free name of the sequence with an empty file, and creates the temporary file
// named `temporaryFor(name)` beside it. Both are made with mode 0666 less the umask: never
// executable.
Result<DownloadFiles> reserveDownloadFiles(
    const std::string& folder, DownloadNameFor nameFor,
    const std::function<std::string(const std::string& name)>& temporaryFor);

// Moves the complete temporary file under the name held, without replacing anything: when
// another file took that name in the meantime, the next free name of the sequence is used. The
// file loses any executable bit first. Returns the name the file now has.
Result<std::string> placeDownloadFile(const DownloadFiles& files);

// Removes the temporary file and the empty file that holds the name (when it still is that empty
// file): a download that did not complete leaves nothing.
void discardDownloadFiles(const DownloadFiles& files);

}  // namespace corvane
