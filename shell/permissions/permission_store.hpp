#pragma once
// The user's answers, per site and kind, kept in a file of the program's own in the per-user
// profile folder, beside the engine's data: read once at start, written again, whole and in one
// step, after each change. Without a file (the automation switch gives the engine no data folder)
// they are kept for the run only.
//
// The file is text, one answer a line after a first line that names the form:
//   corvane site permissions 1
//   https://corvane.example notifications allow
//   https://maps.example:8443 location block
// A file that is not exactly in this form is damaged: every question is asked again, and the file
// is written anew with the next answer.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "shell/seam/permission_request.hpp"

namespace corvane {

enum class PermissionDecision { Allow, Block };

struct RememberedPermission {
  std::string origin;
  PermissionKind kind;
  PermissionDecision decision;

  bool operator==(const RememberedPermission&) const = default;
};

// The file's name in the profile folder.
inline constexpr std::string_view kPermissionFileName = "site-permissions";

// The answers a file holds, in its order; nothing when it is damaged (each line's site must be an
// origin as the shell keeps one, and no site and kind may come twice).
std::optional<std::vector<RememberedPermission>> parsePermissionFile(std::string_view text);
std::string formatPermissionFile(const std::vector<RememberedPermission>& answers);

class PermissionStore {
 public:
  // Reads `file` (UTF-8 path) when there is one. A missing file holds nothing; one that cannot be
  // read or is damaged holds nothing either, which one line on stderr says.
  explicit PermissionStore(std::optional<std::string> file);

  std::optional<PermissionDecision> decision(const std::string& origin, PermissionKind kind) const;
  // Keeps the answer for each kind and writes the file; a file that cannot be written is named on
  // stderr, and the answers are kept for the run.
  void remember(const std::string& origin, const std::vector<PermissionKind>& kinds,
                PermissionDecision decision);
  // Takes an answer back: the site is asked again next time. Whether there was one.
  bool forget(const std::string& origin, PermissionKind kind);
  // By site, then kind.
  std::vector<RememberedPermission> remembered() const;
  RememberedNotifications notifications() const;

 private:
  void save() const;

  std::optional<std::string> file_;
  std::map<std::pair<std::string, PermissionKind>, PermissionDecision> answers_;
};

}  // namespace corvane
