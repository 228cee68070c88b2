/*
 * Cuts a path's text once, at construction, into three offsets, and answers queries by copying
 * substrings into new Path objects, which parse themselves again. partSpans walks on from those
 * offsets over the filenames; parts, parentPath, lexicallyNormal and, through parts, equality
 * build on it. The offsets hold only for the text they were parsed from, so operator/= assigns a
 * whole new Path instead of editing text_ in place.
 */
#include "support/path.hpp"

#include <algorithm>

namespace corvane {

Path::Path(std::string text, PathStyle style) : text_(std::move(text)), style_(style) { parse(); }

bool Path::isSeparator(char c) const {
  return c == '/' || (style_ == PathStyle::windows && c == '\\');
}

// all_of is true for empty text, so the emptiness test keeps the empty last part of "a/" from
// counting as a root directory in operator==.
bool Path::isRootDirectoryText() const {
  return !text_.empty() &&
         std::all_of(text_.begin(), text_.end(), [this](char c) { return isSeparator(c); });
}

char Path::preferredSeparator() const { return style_ == PathStyle::windows ? '\\' : '/'; }

void Path::parse() {
  const std::size_t size = text_.size();
  rootNameSize_ = 0;
  // Any character before a colon names a drive, as in the library; "\\host" is no root name
  // there either, but a root directory and a filename.
  if (style_ == PathStyle::windows && size >= 2 && text_[1] == ':' && !isSeparator(text_[0]))
    rootNameSize_ = 2;
  std::size_t position = rootNameSize_;
  rootDirectory_ = position < size && isSeparator(text_[position]) ? position : std::string::npos;
  while (position < size && isSeparator(text_[position])) ++position;
  relativeStart_ = position;
}

std::vector<Path::Part> Path::partSpans() const {
  std::vector<Part> spans;
  if (hasRootName()) spans.push_back({0, rootNameSize_});
  // A path that is only its root keeps all its separators as the root directory's text.
  if (hasRootDirectory())
    spans.push_back({rootDirectory_, hasRelativePath() ? 1 : text_.size() - rootDirectory_});
  std::size_t position = relativeStart_;
  while (position < text_.size()) {
    std::size_t end = position;
    while (end < text_.size() && !isSeparator(text_[end])) ++end;
    spans.push_back({position, end - position});
    position = end;
    while (position < text_.size() && isSeparator(text_[position])) ++position;
    // Only separators at the very end leave an empty part: "a/b/" gives a span at 4 of size 0,
    // "a/b" none.
    if (position == text_.size() && end < position) spans.push_back({position, 0});
  }
  return spans;
}

std::vector<Path> Path::parts() const {
  std::vector<Path> result;
  for (const Part& part : partSpans())
    result.emplace_back(text_.substr(part.position, part.size), style_);
  return result;
}

Path Path::rootName() const { return Path(text_.substr(0, rootNameSize_), style_); }

Path Path::rootPath() const {
  // A path that is only a root directory has the preferred separator as its root path.
  if (!hasRootName() && hasRootDirectory() && !hasRelativePath())
    return Path(std::string(1, preferredSeparator()), style_);
  std::string root = text_.substr(0, rootNameSize_);
  if (hasRootDirectory()) root += text_[rootDirectory_];
  return Path(std::move(root), style_);
}

Path Path::relativePath() const { return Path(text_.substr(relativeStart_), style_); }

Path Path::parentPath() const {
  // A root is its own parent, as is an empty path, so a loop that climbs must also stop when the
  // path no longer changes.
  if (!hasRelativePath()) return *this;
  const std::vector<Part> spans = partSpans();
  if (spans.size() < 2) return Path("", style_);
  // Cutting at the end of the last part but one drops the separators after it: "a//b" gives "a",
  // and "a/b/" gives "a/b".
  const Part& parent = spans[spans.size() - 2];
  return Path(text_.substr(0, parent.position + parent.size), style_);
}

Path Path::filename() const {
  if (!hasRelativePath() || isSeparator(text_.back())) return Path("", style_);
  std::size_t start = text_.size();
  while (start > relativeStart_ && !isSeparator(text_[start - 1])) --start;
  return Path(text_.substr(start), style_);
}

Path Path::extension() const {
  const std::string name = filename().text();
  if (name == "." || name == "..") return Path("", style_);
  const std::size_t dot = name.rfind('.');
  if (dot == std::string::npos || dot == 0) return Path("", style_);
  return Path(name.substr(dot), style_);
}

bool Path::isAbsolute() const {
  return hasRootDirectory() && (style_ == PathStyle::posix || hasRootName());
}

// Drives are compared byte for byte, so "c:" is another drive than "C:". By the Windows rules
// "C:\a" joined with "\b" gives "C:\b", and with "C:b" gives "C:\a\b". An empty `next` still adds
// the separator: "a" becomes "a/" on POSIX.
Path& Path::operator/=(const Path& next) {
  if (next.isAbsolute() || (next.hasRootName() && next.rootName().text() != rootName().text()))
    return *this = Path(next.text_, style_);
  std::string joined = text_;
  if (next.hasRootDirectory())
    joined.resize(rootNameSize_);
  else if (hasFilename() || (!hasRootDirectory() && isAbsolute()))
    joined += preferredSeparator();
  joined += next.text_.substr(next.rootNameSize_);
  return *this = Path(std::move(joined), style_);
}

bool Path::operator==(const Path& other) const {
  const std::vector<Path> mine = parts(), theirs = other.parts();
  return std::equal(mine.begin(), mine.end(), theirs.begin(), theirs.end(),
                    [](const Path& a, const Path& b) {
                      // Root directories are equal whatever their separators, so "//" equals "/".
                      const bool aSeparator = a.isRootDirectoryText();
                      const bool bSeparator = b.isRootDirectoryText();
                      return aSeparator == bSeparator && (aSeparator || a.text_ == b.text_);
                    });
}

Path Path::lexicallyNormal() const {
  if (empty()) return *this;
  // The result is built as a root, its filenames and whether a separator ends it.
  std::string root = text_.substr(0, rootNameSize_);
  if (style_ == PathStyle::windows) std::replace(root.begin(), root.end(), '/', '\\');
  if (hasRootDirectory() && hasRelativePath()) root += preferredSeparator();
  // A bare root keeps its number of separators: "//" stays "//", while "//a" becomes "/a".
  if (hasRootDirectory() && !hasRelativePath()) {
    std::string separators = text_.substr(rootDirectory_);
    if (style_ == PathStyle::windows) std::replace(separators.begin(), separators.end(), '/', '\\');
    root += separators;
  }
  std::vector<std::string> names;
  bool trailing = false;
  const std::vector<Part> spans = partSpans();
  for (const Part& span : spans) {
    if (span.position < relativeStart_) continue;  // the root, done above
    const std::string name = text_.substr(span.position, span.size);
    if (name.empty() || name == ".") {
      trailing = trailing || !names.empty();
    } else if (name != "..") {
      names.push_back(name);
      trailing = false;
    } else if (names.empty()) {
      // ".." right after the root directory is the root itself.
      if (!hasRootDirectory()) names.push_back(name);
    } else if (names.back() != "..") {
      // The separator before the ".." outlives the name it cancels: "a/b/.." becomes "a/", but
      // "a/.." leaves no names and ends as ".".
      names.pop_back();
      trailing = !names.empty();
    } else {
      names.push_back(name);
      trailing = false;
    }
  }
  // `trailing` is set only while `names` has an entry, so back() is valid here. "../" becomes
  // "..".
  if (trailing && names.back() == "..") trailing = false;
  std::string normal = root;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) normal += preferredSeparator();
    normal += names[i];
  }
  if (trailing) normal += preferredSeparator();
  return Path(normal.empty() ? std::string(".") : std::move(normal), style_);
}

}  // namespace corvane
