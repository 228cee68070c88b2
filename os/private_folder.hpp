#pragma once

#include <functional>
#include <system_error>

#include "support/path.hpp"

namespace corvane {

// Creates one folder that only the current user can enter: mode 0700 on Linux, set as the
// folder is made (no moment in which others could open it). On Windows the folder takes the
// permissions it inherits, which below the user's own profile are already the user's alone.
// An existing folder of that name is not an error and keeps its mode.
std::error_code createPrivateFolder(const Path& folder);

// Called for each thing inside a folder that could not be made private or listed; it is left as
// it is.
using PrivateFolderSkip = std::function<void(const Path&, std::error_code)>;

// Makes an existing folder and everything inside it the current user's alone, for a folder that an
// older release created open to others (0755, with 0644 files). On Linux, whatever others may
// use loses those rights: folders become 0700, everything else 0600; what is private already
// is not touched. Symbolic links are never followed, neither inside nor as the folder itself: what
// they point at belongs elsewhere. On Windows nothing changes: the folder keeps the permissions it
// inherits, which below the user's own profile are already the user's alone. The error is about
// the folder itself; what fails inside is reported to skipped and the walk goes on.
std::error_code makeFolderPrivate(const Path& folder, const PrivateFolderSkip& skipped);

}  // namespace corvane
