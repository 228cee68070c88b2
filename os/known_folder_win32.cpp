// <windows.h> must come first: the other system headers build on its types.
#include <windows.h>

#include <knownfolders.h>
#include <shlobj.h>

#include "known_folder.hpp"
#include "os/wide_text.hpp"

namespace corvane {

namespace {

std::optional<Path> knownFolder(REFKNOWNFOLDERID id) {
  PWSTR folder = nullptr;
  HRESULT hr = SHGetKnownFolderPath(id, 0, nullptr, &folder);
  std::optional<Path> result;
  if (SUCCEEDED(hr) && folder != nullptr && *folder != L'\0') result = Path(narrow(folder));
  CoTaskMemFree(folder);
  return result;
}

}  // namespace

std::optional<Path> localAppDataFolder() { return knownFolder(FOLDERID_LocalAppData); }

std::optional<Path> homeFolder() { return knownFolder(FOLDERID_Profile); }

}  // namespace corvane
