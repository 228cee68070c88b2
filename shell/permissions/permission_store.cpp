/*
 * Keeps the user's permission answers in a map by origin and kind, and mirrors that map to a small
 * text file. The constructor fills the map from the file through parsePermissionFile(), which
 * accepts the text whole or not at all. Afterwards lookups go to the map alone, while remember()
 * and forget() change it and then call save(), which formats the complete map and replaces the
 * file. Parsing and formatting must agree on every separator and name, or the next start finds the
 * file damaged.
 */
#include "shell/permissions/permission_store.hpp"

#include <array>
#include <set>

#include "os/small_file.hpp"
#include "shell/permissions/permission_prompt.hpp"
#include "shell/permissions/permission_site.hpp"
#include "support/log.hpp"

namespace corvane {
namespace {

// Compared whole with the first line, so any change to it makes existing files count as damaged.
constexpr std::string_view kFormLine = "corvane site permissions 1";
// Far more than any user answers; a larger file is no file of ours.
constexpr std::size_t kLargestFile = 1 << 20;

std::string_view decisionName(PermissionDecision decision) {
  return decision == PermissionDecision::Allow ? "allow" : "block";
}

std::optional<PermissionDecision> decisionNamed(std::string_view name) {
  if (name == "allow") return PermissionDecision::Allow;
  if (name == "block") return PermissionDecision::Block;
  return std::nullopt;
}

// Splits `line` at single spaces into exactly three fields.
std::optional<std::array<std::string_view, 3>> threeFields(std::string_view line) {
  std::array<std::string_view, 3> fields;
  for (std::size_t i = 0; i < 3; ++i) {
    const auto space = line.find(' ');
    // A space must be found for the first two fields and must be absent for the third. "a b" fails
    // at i = 1, where none is found, and "a b c d" fails at i = 2, where one is left over.
    if ((space == std::string_view::npos) != (i == 2)) return std::nullopt;
    fields[i] = line.substr(0, space);
    // Catches doubled, leading and trailing spaces, which leave a field empty.
    if (fields[i].empty()) return std::nullopt;
    if (i < 2) line.remove_prefix(space + 1);
  }
  return fields;
}

std::optional<RememberedPermission> parseLine(std::string_view line) {
  const auto fields = threeFields(line);
  if (!fields) return std::nullopt;
  const std::string origin((*fields)[0]);
  // Only what the shell itself keeps: an https origin in its own form, never the local origin.
  const auto site = permissionSite(origin, httpsLocalOrigin());
  if (!site || site->origin != origin) return std::nullopt;
  const auto kind = permissionKindNamed((*fields)[1]);
  const auto decision = decisionNamed((*fields)[2]);
  if (!kind || !decision) return std::nullopt;
  return RememberedPermission{origin, *kind, *decision};
}

}  // namespace

std::optional<std::vector<RememberedPermission>> parsePermissionFile(std::string_view text) {
  // The final newline must be there, so a text cut off within its last line is refused. It is
  // removed so that splitting does not yield an empty last line; a file with the form line alone
  // gives an empty list, not nothing.
  if (text.empty() || text.back() != '\n') return std::nullopt;
  text.remove_suffix(1);
  std::vector<RememberedPermission> answers;
  std::set<std::pair<std::string, PermissionKind>> seen;
  bool first = true;
  while (true) {
    const auto end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    if (first) {
      if (line != kFormLine) return std::nullopt;
      first = false;
    } else {
      auto answer = parseLine(line);
      // emplace reports false for a pair already seen, so two lines for the same site and kind
      // refuse the whole file, even when they agree.
      if (!answer || !seen.emplace(answer->origin, answer->kind).second) return std::nullopt;
      answers.push_back(std::move(*answer));
    }
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return answers;
}

std::string formatPermissionFile(const std::vector<RememberedPermission>& answers) {
  std::string text(kFormLine);
  text += '\n';
  for (const RememberedPermission& answer : answers) {
    text += answer.origin;
    text += ' ';
    text += permissionKindName(answer.kind);
    text += ' ';
    text += decisionName(answer.decision);
    text += '\n';
  }
  return text;
}

// On each early return the map stays empty, so decision() has no answer for any site. A damaged
// file is left untouched here until save() replaces it.
PermissionStore::PermissionStore(std::optional<std::string> file) : file_(std::move(file)) {
  if (!file_) return;
  const SmallFile read = readSmallFile(*file_, kLargestFile);
  if (!read.exists && !read.error) return;
  if (read.error) {
    logLine("the site permissions in " + *file_ + " could not be read (" + read.error.message() +
            "); every site is asked again");
    return;
  }
  const auto answers = parsePermissionFile(read.contents);
  if (!answers) {
    logLine("the site permissions in " + *file_ +
            " are damaged; every site is asked again, and the file is written anew with the next "
            "answer");
    return;
  }
  for (const RememberedPermission& answer : *answers)
    answers_[{answer.origin, answer.kind}] = answer.decision;
}

std::optional<PermissionDecision> PermissionStore::decision(const std::string& origin,
                                                            PermissionKind kind) const {
  const auto found = answers_.find({origin, kind});
  if (found == answers_.end()) return std::nullopt;
  return found->second;
}

// A new answer overwrites the old one for the same origin and kind, and several kinds cost one
// write. The origin must be in the form permissionSite() gives: one that parseLine() refuses would
// make the whole file unreadable at the next start.
void PermissionStore::remember(const std::string& origin, const std::vector<PermissionKind>& kinds,
                               PermissionDecision decision) {
  for (PermissionKind kind : kinds) answers_[{origin, kind}] = decision;
  save();
}

bool PermissionStore::forget(const std::string& origin, PermissionKind kind) {
  // Nothing is written when there was no such answer.
  if (answers_.erase({origin, kind}) == 0) return false;
  save();
  return true;
}

// The map's key order, origin first and then kind, sets the order of both the file and the list
// shown to the user.
std::vector<RememberedPermission> PermissionStore::remembered() const {
  std::vector<RememberedPermission> answers;
  for (const auto& [key, decision] : answers_)
    answers.push_back(RememberedPermission{key.first, key.second, decision});
  return answers;
}

RememberedNotifications PermissionStore::notifications() const {
  RememberedNotifications notifications;
  for (const auto& [key, decision] : answers_) {
    if (key.second != PermissionKind::Notifications) continue;
    (decision == PermissionDecision::Allow ? notifications.allowed : notifications.blocked)
        .push_back(key.first);
  }
  return notifications;
}

// Writes the whole map, not the change, so a later successful save also brings in answers that an
// earlier failed one could not write.
void PermissionStore::save() const {
  if (!file_) return;
  if (const auto error = replaceSmallFile(*file_, formatPermissionFile(remembered())))
    logLine("the site permissions could not be written to " + *file_ + " (" + error.message() +
            "); the answers are kept until the program ends");
}

}  // namespace corvane
