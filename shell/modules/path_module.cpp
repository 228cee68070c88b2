/*
 * Answers the page's questions about paths: splitting, joining, normalising and finding base
 * folders. Text from the page is turned into a Path, passed through one shared normalising step in
 * nearly every command, and turned back into UTF-8. Most of this works on the spelling alone; only
 * resolving against the current folder and looking up named folders ask the system. A part that
 * doesn't exist, such as the parent of a root, is an error and not an empty string.
 */
#include "os/file_system.hpp"
#include "os/known_folder.hpp"
#include "shell/modules/builtin_modules.hpp"
#include "support/utf8_path.hpp"

namespace corvane {
namespace {

using PathFunction = std::function<CommandResult(const CommandCall&)>;

Command pure(PathFunction run) { return Command{CommandThread::Ui, std::move(run)}; }

// Tidies the spelling without looking at the disk, and never returns an empty path: nothing at all
// becomes ".". For "a/b/" the normal form has no file name and is not a root, so its parent "a/b"
// is taken. A root also lacks a file name but must keep its separator, hence the comparison with
// rootPath().
Path normalized(const Path& path) {
  if (path.empty()) return ".";
  Path result = path.lexicallyNormal();
  // "a/b/" normalises to "a/b/"; a trailing separator says nothing once the path is normal.
  if (!result.hasFilename() && result != result.rootPath()) result = result.parentPath();
  return result.empty() ? Path(".") : result;
}

CommandResult basename(const CommandCall& call) {
  auto path = stringArg(call, "path");
  if (!path) return path.error();
  auto ext = optionalStringArg(call, "ext");
  if (!ext) return ext.error();
  std::string name = utf8FromPath(normalized(pathFromUtf8(*path)).filename());
  if (name.empty() || name == "." || name == "..")
    return makeError("Couldn't get the basename of " + *path);
  // The comparison is exact and the suffix needs no dot: "notes.txt" with "txt" gives "notes.". A
  // name equal to the suffix is kept whole, so the answer can't become empty.
  if (*ext && !(*ext)->empty() && name.ends_with(**ext) && name.size() > (*ext)->size())
    name.resize(name.size() - (*ext)->size());
  return name;
}

CommandResult dirname(const CommandCall& call) {
  auto path = stringArg(call, "path");
  if (!path) return path.error();
  Path normal = normalized(pathFromUtf8(*path));
  // A root has nothing above it, and a bare name such as "a" carries no parent in its spelling;
  // both are errors. "a/b" answers "a".
  if (normal == normal.rootPath() || !normal.hasParentPath())
    return makeError("Couldn't get the parent directory of " + *path);
  return utf8FromPath(normal.parentPath());
}

CommandResult extname(const CommandCall& call) {
  auto path = stringArg(call, "path");
  if (!path) return path.error();
  std::string extension = utf8FromPath(normalized(pathFromUtf8(*path)).extension());
  // The extension still has its dot here, so a size below 2 means none, or a lone dot. ".txt"
  // passes and loses the dot below.
  if (extension.size() < 2) return makeError("Couldn't get the extension of " + *path);
  return extension.substr(1);
}

CommandResult isAbsolute(const CommandCall& call) {
  auto path = stringArg(call, "path");
  if (!path) return path.error();
  return pathFromUtf8(*path).isAbsolute();
}

CommandResult join(const CommandCall& call) {
  auto paths = stringListArg(call, "paths");
  if (!paths) return paths.error();
  // Stays empty when the list is empty or holds only empty strings, and then normalises to ".".
  Path joined;
  for (const std::string& part : *paths)
    if (!part.empty()) joined /= pathFromUtf8(part);
  return utf8FromPath(normalized(joined));
}

CommandResult normalize(const CommandCall& call) {
  auto path = stringArg(call, "path");
  if (!path) return path.error();
  return utf8FromPath(normalized(pathFromUtf8(*path)));
}

CommandResult resolve(const CommandCall& call) {
  auto paths = stringListArg(call, "paths");
  if (!paths) return paths.error();
  std::error_code error;
  std::optional<Path> current = currentFolder(error);
  if (!current) return makeError("Couldn't read the current folder: " + error.message());
  // Starting from the current folder means that an empty list answers that folder itself.
  Path resolved = *current;
  for (const std::string& part : *paths)
    if (!part.empty()) resolved /= pathFromUtf8(part);
  return utf8FromPath(normalized(resolved));
}

}  // namespace

Module pathModule(std::string identifier) {
  Module module{"path", std::nullopt, {}};
  module.commands.emplace("basename", pure(basename));
  module.commands.emplace("dirname", pure(dirname));
  module.commands.emplace("extname", pure(extname));
  module.commands.emplace("is_absolute", pure(isAbsolute));
  module.commands.emplace("join", pure(join));
  module.commands.emplace("normalize", pure(normalize));
  module.commands.emplace("resolve", pure(resolve));
  // Named base folders: "home", "temp", "localData" and "appLocalData" (this program's folder
  // below localData, where its web profile lives).
  module.commands.emplace(
      "resolve_directory", pure([identifier](const CommandCall& call) -> CommandResult {
        auto directory = stringArg(call, "directory");
        if (!directory) return directory.error();
        auto path = optionalStringArg(call, "path");
        if (!path) return path.error();
        std::optional<Path> base;
        if (*directory == "temp") {
          base = temporaryFolder();
        } else if (*directory == "localData" || *directory == "appLocalData") {
          base = localAppDataFolder();
          // The identifier is added only if the system gave a folder; otherwise base stays empty
          // and reaches the error below.
          if (base && *directory == "appLocalData") *base /= identifier;
        } else if (*directory == "home") {
          base = homeFolder();
        } else {
          return invalidArgs(call, "directory", "unknown directory " + *directory);
        }
        // A known name whose folder is missing ends here, while an unknown name was already
        // refused as a bad argument.
        if (!base) return makeError("unknown path: the system has no " + *directory + " folder");
        Path result = *base;
        if (*path && !(*path)->empty()) result /= pathFromUtf8(**path);
        return utf8FromPath(normalized(result));
      }));
  return module;
}

}  // namespace corvane
