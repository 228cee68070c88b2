/*
 * Turns permission kinds and kept answers into text: the stable names used in the permission file,
 * the question put to the user, and the list of kept answers. The stable names come from one table
 * that is searched in both directions, while the wording of questions comes from a separate
 * switch, so either can change without the other. permissionPrompt() joins the site's shown name
 * with the wishes of the request, and sitePermissionList() writes one line for each kept answer.
 */
#include "shell/permissions/permission_prompt.hpp"

#include <algorithm>
#include <array>
#include <utility>

namespace corvane {
namespace {

// These names are written to the permission file and read back from it, so renaming one makes
// files that contain the old name count as damaged. A kind without an entry gets an empty name,
// which the file's parser refuses as well.
constexpr std::array<std::pair<PermissionKind, std::string_view>, 5> kNames{{
    {PermissionKind::Notifications, "notifications"},
    {PermissionKind::Location, "location"},
    {PermissionKind::Camera, "camera"},
    {PermissionKind::Microphone, "microphone"},
    {PermissionKind::ClipboardRead, "clipboard-read"},
}};

std::string_view wish(PermissionKind kind) {
  switch (kind) {
    case PermissionKind::Notifications:
      return "show notifications";
    case PermissionKind::Location:
      return "know your location";
    case PermissionKind::Camera:
      return "use your camera";
    case PermissionKind::Microphone:
      return "use your microphone";
    case PermissionKind::ClipboardRead:
      return "see what you copy to the clipboard";
  }
  return "";
}

bool holds(const std::vector<PermissionKind>& kinds, PermissionKind kind) {
  return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
}

// What the site wants, each kind once, in the order of the kinds.
std::string wishes(const std::vector<PermissionKind>& kinds) {
  // Repeats are dropped and the order of first appearance stays. Camera and Microphone alone share
  // one phrase; other sets are joined, as in "show notifications, know your location and use your
  // camera".
  std::vector<PermissionKind> distinct;
  for (PermissionKind kind : kinds)
    if (!holds(distinct, kind)) distinct.push_back(kind);
  if (distinct.size() == 2 && holds(distinct, PermissionKind::Camera) &&
      holds(distinct, PermissionKind::Microphone))
    return "use your camera and microphone";
  std::string text;
  for (std::size_t i = 0; i < distinct.size(); ++i) {
    // The last wish gets " and ", earlier ones a comma: with three wishes, i = 1 gives ", " and i
    // = 2 gives " and ".
    if (i > 0) text += i + 1 == distinct.size() ? " and " : ", ";
    text += wish(distinct[i]);
  }
  return text;
}

// Shortens the clipboard's name for display only; the kept name stays as it is in the table.
std::string_view shownKind(PermissionKind kind) {
  return kind == PermissionKind::ClipboardRead ? "clipboard" : permissionKindName(kind);
}

}  // namespace

std::string_view permissionKindName(PermissionKind kind) {
  for (const auto& [known, name] : kNames)
    if (known == kind) return name;
  return "";
}

// The comparison is exact, and an unknown name gives nothing, which makes parseLine() refuse its
// line.
std::optional<PermissionKind> permissionKindNamed(std::string_view name) {
  for (const auto& [kind, known] : kNames)
    if (known == name) return kind;
  return std::nullopt;
}

PermissionPrompt permissionPrompt(const PermissionSite& site,
                                  const std::vector<PermissionKind>& kinds,
                                  const std::string& productName) {
  PermissionPrompt prompt;
  prompt.question = site.shownName + " wants to " + wishes(kinds);
  // The title bar, and the list of windows, say what is asked, and of whom.
  prompt.title = prompt.question + " - " + productName;
  prompt.detail =
      "Your answer is kept for this site until you forget it under Site permissions "
      "(Ctrl+Shift+P).";
  prompt.allowLabel = "Allow";
  prompt.blockLabel = "Block";
  return prompt;
}

SitePermissionList sitePermissionList(const std::vector<RememberedPermission>& remembered,
                                      const std::string& productName) {
  SitePermissionList list;
  list.title = "Site permissions - " + productName;
  list.heading = "Answers kept for sites. A site whose answer you forget is asked again.";
  list.emptyText = "No answer is kept for any site.";
  list.forgetLabel = "Forget";
  list.closeLabel = "Close";
  // Entry n must stay answer n, with none skipped, added or moved: the shell takes an answer back
  // by its index in this list.
  for (const RememberedPermission& answer : remembered) {
    // Kept origins are sites already; one that is not stands as it was kept.
    const auto site = permissionSite(answer.origin, httpsLocalOrigin());
    list.entries.push_back(
        (site ? site->shownName : answer.origin) + ": " + std::string(shownKind(answer.kind)) +
        (answer.decision == PermissionDecision::Allow ? " allowed" : " blocked"));
  }
  return list;
}

}  // namespace corvane
