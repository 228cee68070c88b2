/*
 * Finds the user's folders from environment variables, taking only absolute paths, and falls back
 * from the data folder to the home folder and from HOME to the password database.
 */
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

#include "known_folder.hpp"

namespace corvane {
namespace {

std::optional<Path> absoluteFrom(const char* text) {
  if (text == nullptr || *text == '\0') return std::nullopt;
  Path path(text);
  if (!path.isAbsolute()) return std::nullopt;  // relative values are invalid by the convention
  return path;
}

}  // namespace

std::optional<Path> homeFolder() {
  if (auto home = absoluteFrom(std::getenv("HOME"))) return home;
  // An empty or relative HOME also ends up here.
  if (const passwd* entry = getpwuid(getuid())) return absoluteFrom(entry->pw_dir);
  return std::nullopt;
}

std::optional<Path> localAppDataFolder() {
  if (auto data = absoluteFrom(std::getenv("XDG_DATA_HOME"))) return data;
  if (auto home = homeFolder()) return *home / ".local" / "share";
  return std::nullopt;
}

}  // namespace corvane
