#pragma once

#include <filesystem>
#include <system_error>

namespace corvane {

// Creates one folder that only the current user can enter: mode 0700 on Linux, set as the
// folder is made (no moment in which others could open it). On Windows the folder takes the
// permissions it inherits, which below the user's own profile are already the user's alone.
// An existing folder of that name is not an error and keeps its mode.
std::error_code createPrivateFolder(const std::filesystem::path& folder);

}  // namespace corvane
