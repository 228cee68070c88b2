/*
 * Holds the program's own path type to the behaviour of std::filesystem::path. For the system of
 * this build, the same inputs go through both types, and their parts, joins and comparisons must
 * agree. The rules of the other system cannot be compared that way, so they are checked against
 * written results with the style passed in. Inputs mix both kinds of separator on purpose, as the
 * two styles read them differently.
 */
#include "support/path.hpp"

#include <gtest/gtest.h>

#include <filesystem>

namespace corvane {
namespace {

namespace fs = std::filesystem;

// Inputs for both styles: separators of both kinds, roots, dots, drives and servers.
const char* const kInputs[] = {
    "",      ".",          "..",           "/",           "//",         "///a",       "a",
    "a/",    "a//b",       "/a/b",         "/a/b/",       "a/./b",      "a/.",        "./a",
    "./",    "a/..",       "a/../..",      "a/b/../..",   "../a/..",    "../../a",    "/..",
    "/../a", "a/b/.././c", ".hidden",      "a.tar.gz",    "a.",         "dir.d/file", "dir.d/",
    "C:",    "C:a",        "C:/",          "C:\\a\\b",    "C:\\a\\..",  "C:..",       "c:/x/./y/",
    "\\",    "\\a",        "\\\\host",     "\\\\host\\s", "//host/s/x", "a\\b/c",     "1:x",
    "/:x",   ":x",         "\\\\?\\C:\\a", "a/b\\..\\c",  "C:\\..\\..", "/a/.../b",
};

// Everything is kept as text, because comparing path objects goes part by part and would hide a
// difference in separators: a//b equals a/b as a path but not as a string.
struct Facts {
  std::string rootName, rootPath, relative, parent, filename, extension, normal;
  bool absolute;
  bool operator==(const Facts&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Facts& f) {
  return out << "root name '" << f.rootName << "' root '" << f.rootPath << "' relative '"
             << f.relative << "' parent '" << f.parent << "' filename '" << f.filename
             << "' extension '" << f.extension << "' normal '" << f.normal << "' absolute "
             << f.absolute;
}

// The values are filled in by position, so their order has to follow Facts here and in library()
// below. Two swapped strings would still compile.
Facts ours(const Path& path) {
  return {path.rootName().text(),        path.rootPath().text(), path.relativePath().text(),
          path.parentPath().text(),      path.filename().text(), path.extension().text(),
          path.lexicallyNormal().text(), path.isAbsolute()};
}

Facts library(const fs::path& path) {
  return {path.root_name().string(),        path.root_path().string(),
          path.relative_path().string(),    path.parent_path().string(),
          path.filename().string(),         path.extension().string(),
          path.lexically_normal().string(), path.is_absolute()};
}

// The program's paths take apart as the C++ library's own path type does on this system.
TEST(Path, PartsAsTheLibraryTakesThemApart) {
  for (const char* input : kInputs) {
    EXPECT_EQ(ours(Path(input)), library(fs::path(input))) << "'" << input << "'";
    std::vector<std::string> parts, libraryParts;
    // The walk is compared as well as the named parts. It shows, for example, the empty last part
    // that a trailing separator leaves: "a/" gives "a" and "".
    for (const Path& part : Path(input).parts()) parts.push_back(part.text());
    for (const fs::path& part : fs::path(input)) libraryParts.push_back(part.string());
    EXPECT_EQ(parts, libraryParts) << "'" << input << "'";
  }
}

// Tries all 72 pairs. The drive inputs are useful on both systems: joining a and C:b gives C:b
// under Windows rules, but a/C:b under POSIX rules, where C:b is an ordinary name.
TEST(Path, JoinsAsTheLibraryJoins) {
  const char* const bases[] = {"", "a", "a/", "/", "/a", "C:", "C:\\a", "\\\\host"};
  const char* const nexts[] = {"", "b", "/b", "C:b", "C:\\b", "D:b", "\\\\other\\x", "..", "b/"};
  for (const char* base : bases)
    for (const char* next : nexts) {
      EXPECT_EQ((Path(base) / Path(next)).text(), (fs::path(base) / fs::path(next)).string())
          << "'" << base << "' / '" << next << "'";
      EXPECT_EQ(Path(base) == Path(next), fs::path(base) == fs::path(next))
          << "'" << base << "' == '" << next << "'";
    }
}

// Repeated separators make no extra part, so a//b equals a/b, while a trailing one adds an empty
// part, so a/b/ does not. The library is checked too, to show that the expectation is its own.
TEST(Path, ComparesPartByPart) {
  const std::tuple<const char*, const char*, bool> cases[] = {
      {"a//b", "a/b", true}, {"a/b/", "a/b", false}, {"/a", "a", false}, {"a/b", "a/c", false}};
  for (const auto& [left, right, same] : cases) {
    EXPECT_EQ(Path(left) == Path(right), same) << left << " " << right;
    EXPECT_EQ(fs::path(left) == fs::path(right), same) << left << " " << right;
  }
}

// The other system's rules, which the library of this build cannot show.
TEST(Path, TheOtherSystemsRules) {
  // The style this build does not use. Each run therefore reads only one pair of the columns
  // below, and both systems are needed to cover them all.
  const PathStyle other =
      kNativePathStyle == PathStyle::windows ? PathStyle::posix : PathStyle::windows;
  struct Case {
    const char* input;
    const char* windowsNormal;
    const char* posixNormal;
    bool windowsAbsolute, posixAbsolute;
  };
  // In a\b/../c, Windows rules see the parts a and b, and the dots cancel b, leaving a\c. POSIX
  // rules see a single name a\b, which is cancelled whole, leaving c. The path /a/b has a root but
  // no drive, so it is not absolute under Windows rules.
  const Case cases[] = {
      {"C:/x/./y/..", "C:\\x\\", "C:/x/", true, false},
      {"/a/b", "\\a\\b", "/a/b", false, true},
      {"\\\\host\\share\\..", "\\host\\", "\\\\host\\share\\..", false, false},
      {"a\\b/../c", "a\\c", "c", false, false},
      {"C:..\\..", "C:..\\..", "C:..\\..", false, false},
  };
  for (const Case& c : cases) {
    const Path path(c.input, other);
    const bool windows = other == PathStyle::windows;
    EXPECT_EQ(path.lexicallyNormal().text(), windows ? c.windowsNormal : c.posixNormal) << c.input;
    EXPECT_EQ(path.isAbsolute(), windows ? c.windowsAbsolute : c.posixAbsolute) << c.input;
  }
  // These name their style outright and so run the same on every system. A path with a root but no
  // drive keeps the drive on its left and replaces the rest.
  EXPECT_EQ((Path("C:\\a", PathStyle::windows) / Path("\\b", PathStyle::windows)).text(), "C:\\b");
  // No separator is put after a bare drive: C:b is relative to that drive's current folder,
  // whereas C:\b would be absolute.
  EXPECT_EQ((Path("C:", PathStyle::windows) / Path("b", PathStyle::windows)).text(), "C:b");
  // Another drive replaces the left side entirely, even though D:b is relative.
  EXPECT_EQ((Path("C:\\a", PathStyle::windows) / Path("D:b", PathStyle::windows)).text(), "D:b");
  EXPECT_EQ(Path("C:\\a\\b", PathStyle::windows).parentPath().text(), "C:\\a");
  // The parent of an item directly below the root keeps the root's separator, since C: alone would
  // mean something else.
  EXPECT_EQ(Path("C:\\a", PathStyle::windows).parentPath().text(), "C:\\");
  EXPECT_EQ(Path("C:x", PathStyle::windows).rootName().text(), "C:");
  EXPECT_EQ(Path("/", PathStyle::windows).rootPath().text(), "\\");
  // A backslash is an ordinary character in a POSIX name, so nothing is split off.
  EXPECT_EQ(Path("a\\b", PathStyle::posix).filename().text(), "a\\b");
}

}  // namespace
}  // namespace corvane
