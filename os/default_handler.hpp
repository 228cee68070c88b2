#pragma once
// Handing addresses and files to the desktop: the program registered for an address's scheme,
// and the file manager.

#include <string>
#include <vector>

#include "support/path.hpp"
#include "support/result.hpp"

namespace corvane {

// Opens the address with the handler the user chose for its scheme (browser, mail program, ...).
// Linux asks GIO, which goes through the desktop portal inside a sandbox.
Result<void> openWithDefaultHandler(const std::string& address);

// Shows `folder` in a file-manager window with `items` (absolute paths inside it) selected.
Result<void> showInFileManager(const Path& folder, const std::vector<Path>& items);

}  // namespace corvane
