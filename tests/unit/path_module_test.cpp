/*
 * Runs the path module's commands through the bridge, as a page would, and compares the JSON they
 * answer with. Most cases are pure text work on relative paths; the rest depend on the working
 * folder or on the system's data folder, so their expected values are computed when the test runs.
 * Failures must come back as rejected answers with a text.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "shell/bridge/bridge.hpp"
#include "shell/modules/builtin_modules.hpp"

namespace corvane {
namespace {

using nlohmann::json;

// Paths come back with the system's own separator.
std::string native(std::string text) {
  for (char& c : text)
    if (c == '/') c = static_cast<char>(std::filesystem::path::preferred_separator);
  return text;
}

// Passes no scope and no grants, so these commands have to work without either.
BridgeAnswer call(const Module& module, const std::string& command, json args) {
  CommandCall request{command, std::move(args), {}, std::nullopt, "main", "main", {}};
  return runCommand(module.commands.at(command), request);
}

TEST(PathModule, PureFunctions) {
  const Module path = pathModule("com.kestrelworks.corvane");
  struct Case {
    const char* command;
    json args;
    json expected;
  };
  // Expected paths are written with slashes and converted where a separator remains. For join,
  // a/b/../c/d becomes a/c/d: the empty part adds nothing and ../c cancels b. Normalising drops
  // the trailing slash and turns an empty path into a dot.
  const Case cases[] = {
      {"basename", {{"path", "dir/file.tar.gz"}}, "file.tar.gz"},
      {"basename", {{"path", "dir/file.tar.gz"}, {"ext", ".gz"}}, "file.tar"},
      {"basename", {{"path", "dir/sub/"}}, "sub"},
      {"dirname", {{"path", "dir/sub/file.txt"}}, native("dir/sub")},
      {"extname", {{"path", "dir/file.tar.gz"}}, "gz"},
      {"is_absolute", {{"path", "relative/x"}}, false},
      {"join", {{"paths", {"a", "b", "../c", "", "./d"}}}, native("a/c/d")},
      {"normalize", {{"path", "a/./b/../c/"}}, native("a/c")},
      {"normalize", {{"path", ""}}, "."},
  };
  for (const Case& c : cases) {
    BridgeAnswer answer = call(path, c.command, c.args);
    EXPECT_TRUE(answer.resolved) << c.command << " " << c.args << ": " << answer.error;
    EXPECT_EQ(answer.value, c.expected) << c.command << " " << c.args;
  }
  const std::string absolute = std::filesystem::current_path().string();
  EXPECT_EQ(call(path, "is_absolute", {{"path", absolute}}).value, true);
  EXPECT_EQ(call(path, "resolve", {{"paths", {"x"}}}).value,
            (std::filesystem::current_path() / "x").string());
}

TEST(PathModule, FailuresAreTexts) {
  const Module path = pathModule("id");
  // A lone file name has no folder to return, so dirname fails instead of answering with a dot. A
  // name without a dot likewise has no extension.
  const std::pair<const char*, json> failing[] = {
      {"basename", {{"path", ".."}}},
      {"extname", {{"path", "dir/noext"}}},
      {"dirname", {{"path", "file"}}},
      {"join", {{"paths", "not a list"}}},
      {"resolve_directory", {{"directory", "nowhere"}}},
  };
  for (const auto& [command, args] : failing) {
    BridgeAnswer answer = call(path, command, args);
    EXPECT_FALSE(answer.resolved) << command << " " << args;
    EXPECT_FALSE(answer.error.empty());
  }
  EXPECT_EQ(call(path, "basename", json::object()).error,
            "invalid args `path` for command `basename`: command basename missing required key "
            "path");
}

TEST(PathModule, ProgramFolderLiesBelowLocalData) {
  const Module path = pathModule("com.kestrelworks.corvane");
  BridgeAnswer local = call(path, "resolve_directory", {{"directory", "localData"}});
  BridgeAnswer own =
      call(path, "resolve_directory", {{"directory", "appLocalData"}, {"path", "sub"}});
  // Stops here if either failed, because reading a string out of an answer without one would
  // throw.
  ASSERT_TRUE(local.resolved && own.resolved) << local.error << own.error;
  EXPECT_EQ(own.value.get<std::string>(), (std::filesystem::path(local.value.get<std::string>()) /
                                           "com.kestrelworks.corvane" / "sub")
                                              .string());
}

}  // namespace
}  // namespace corvane
