#pragma once
// Who may ask the user for a permission, and how the site is named when it does.

#include <optional>
#include <string>
#include <string_view>

#include "shell/seam/local_origin.hpp"

namespace corvane {

struct PermissionSite {
  // The origin the answer is kept under: "https://" + host, with ":" + port when not 443.
  std::string origin;
  // The site as the question names it: the host, with its port when it has one, as plain ASCII
  // (an international name in its "xn--" form, so that no look-alike letter can pass for
  // another); a very long host keeps its end, which says whose it is.
  std::string shownName;
};

// The site of a document that asks, or nothing when it may not ask and is refused without a
// question: the shell's own pages (the local origin, and pages shown from text, which have no
// origin), every address that is not https (http, file, data, blob of anything but https, custom
// schemes), and hosts that are not plain names or addresses. User information is no part of an
// origin and is never shown.
std::optional<PermissionSite> permissionSite(std::string_view documentUrl,
                                             const LocalOrigin& localOrigin);

}  // namespace corvane
