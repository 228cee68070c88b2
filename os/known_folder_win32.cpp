// <windows.h> must come first: the other system headers build on its types.
#include <windows.h>

#include <knownfolders.h>
#include <shlobj.h>

#include "known_folder.hpp"

namespace corvane {

namespace {

std::optional<std::filesystem::path> knownFolder(REFKNOWNFOLDERID id) {
  PWSTR folder = nullptr;
  HRESULT hr = SHGetKnownFolderPath(id, 0, nullptr, &folder);
  std::optional<std::filesystem::path> result;
  if (SUCCEEDED(hr) && folder != nullptr && *folder != L'\0')
    result = std::filesystem::path(folder);
  CoTaskMemFree(folder);
  return result;
}

}  // namespace

std::optional<std::filesystem::path> localAppDataFolder() {
  return knownFolder(FOLDERID_LocalAppData);
}

std::optional<std::filesystem::path> homeFolder() { return knownFolder(FOLDERID_Profile); }

}  // namespace corvane
