#pragma once

#include <optional>

#include "support/path.hpp"

namespace corvane {

// The current user's folder for local application data: the LocalAppData known folder on
// Windows, the XDG data home on Linux. Nothing when the system cannot say.
std::optional<Path> localAppDataFolder();

// The current user's home folder: the profile folder on Windows, HOME on Linux.
std::optional<Path> homeFolder();

}  // namespace corvane
