/*
 * Turns the path texts of a call into groups by folder, stopping at the first text that fails.
 * revealItem checks and normalises one text, and revealGroups files the result under its parent
 * folder.
 */
#include "reveal_paths.hpp"

#include <algorithm>
#include <system_error>

#include "os/file_system.hpp"
#include "support/utf8_path.hpp"

namespace corvane {
namespace {

Result<Path> revealItem(const std::string& text) {
  // Checked first: the system would read the path only up to the NUL, which can name another
  // item that exists.
  if (text.find('\0') != std::string::npos)
    return makeError("strings passed to WinAPI cannot contain NULs");
  if (text.empty()) return makeError("cannot make an empty path absolute");
  std::error_code error;
  std::optional<Path> absolute = absolutePath(pathFromUtf8(text), error);
  if (!absolute) return makeError("path doesn't exist");
  Path item = absolute->lexicallyNormal();
  if (!pathExists(item)) return makeError("path doesn't exist");
  // A trailing separator leaves the file name empty: "/home/a/" becomes "/home/a". Otherwise the
  // folder would be grouped under itself instead of under "/home".
  if (!item.hasFilename() && item.hasRelativePath()) item = item.parentPath();
  if (!item.hasRelativePath()) return makeError("Path doesn't have a parent: " + text);
  return item;
}

}  // namespace

Result<std::vector<RevealGroup>> revealGroups(const std::vector<std::string>& paths) {
  std::vector<RevealGroup> groups;
  for (const std::string& text : paths) {
    Result<Path> item = revealItem(text);
    if (!item) return item.error();
    Path folder = item->parentPath();
    // For "/a/x", "/b/y", "/a/z" this yields the group "/a" with x and z, then "/b" with y. A path
    // given twice is listed twice.
    auto group = std::find_if(groups.begin(), groups.end(),
                              [&](const RevealGroup& g) { return g.folder == folder; });
    // Inserting may move the vector's storage, so the iterator is taken anew from insert.
    if (group == groups.end()) group = groups.insert(groups.end(), RevealGroup{folder, {}});
    group->items.push_back(std::move(*item));
  }
  return groups;
}

}  // namespace corvane
