#pragma once
// A file-system path as UTF-8 text, taken apart by the lexical rules of one system's paths: the
// program's own, or (for tests) the other one. Windows paths may start with a root name (a drive,
// "C:") and take "/" and "\" as separators; POSIX paths have no root name and one separator.
// Nothing here touches the file system: os/file_system.hpp does.
//
// The rules are those of the C++ library's path type, which the program's path commands were
// first written with: what a page sees of them stays as it was.

#include <string>
#include <string_view>
#include <vector>

namespace corvane {

enum class PathStyle { posix, windows };

#ifdef _WIN32
inline constexpr PathStyle kNativePathStyle = PathStyle::windows;
#else
inline constexpr PathStyle kNativePathStyle = PathStyle::posix;
#endif

class Path {
 public:
  Path() = default;
  Path(std::string text, PathStyle style = kNativePathStyle);
  Path(const char* text, PathStyle style = kNativePathStyle) : Path(std::string(text), style) {}

  const std::string& text() const { return text_; }
  PathStyle style() const { return style_; }
  bool empty() const { return text_.empty(); }

  Path rootName() const;
  Path rootPath() const;
  Path relativePath() const;
  Path parentPath() const;
  Path filename() const;
  // The filename's last "." and what follows; nothing for "." and "..", or a name that only
  // starts with a dot.
  Path extension() const;

  bool hasRootName() const { return rootNameSize_ > 0; }
  bool hasRootDirectory() const { return rootDirectory_ != std::string::npos; }
  bool hasRelativePath() const { return relativeStart_ < text_.size(); }
  bool hasFilename() const { return !filename().empty(); }
  bool hasParentPath() const { return !parentPath().empty(); }
  // POSIX: a root directory; Windows: a root name and a root directory.
  bool isAbsolute() const;

  // "." and ".." resolved lexically, separators made one preferred separator each; "." for a path
  // that comes to nothing.
  Path lexicallyNormal() const;

  // The parts a walk from the root meets: the root name, the root directory, each filename and,
  // for a path that ends in a separator, an empty one.
  std::vector<Path> parts() const;

  // Joins the way the library's operator/= does: an absolute path (or one on another drive)
  // replaces this one, a root directory keeps only this one's drive.
  Path& operator/=(const Path& next);
  friend Path operator/(Path left, const Path& right) { return left /= right; }

  // Part by part: "a//b" is "a/b", and on Windows "a\b" too.
  bool operator==(const Path& other) const;

 private:
  struct Part {
    std::size_t position;
    std::size_t size;
  };
  void parse();
  std::vector<Part> partSpans() const;
  bool isSeparator(char c) const;
  bool isRootDirectoryText() const;  // nothing but separators
  char preferredSeparator() const;

  std::string text_;
  PathStyle style_ = kNativePathStyle;
  std::size_t rootNameSize_ = 0;
  std::size_t rootDirectory_ = std::string::npos;  // position of its first separator
  std::size_t relativeStart_ = 0;
};

}  // namespace corvane
