#pragma once
// The shell's own words for a permission: the question put to the user, and the names the
// remembered answers are kept under.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/permissions/permission_site.hpp"
#include "shell/permissions/permission_store.hpp"
#include "shell/seam/permission_request.hpp"

namespace corvane {

// "notifications", "location", "camera", "microphone", "clipboard-read".
std::string_view permissionKindName(PermissionKind kind);
std::optional<PermissionKind> permissionKindNamed(std::string_view name);

// "<site> wants to show notifications", with Allow and Block; the title is the question followed
// by " - " and the product's name.
// Several kinds make one question ("… wants to use your camera and microphone").
PermissionPrompt permissionPrompt(const PermissionSite& site,
                                  const std::vector<PermissionKind>& kinds,
                                  const std::string& productName);

// The kept answers as the user sees them to take one back, in the order given: "<site>:
// notifications allowed", "<site>: location blocked"...; titled "Site permissions - <product>".
SitePermissionList sitePermissionList(const std::vector<RememberedPermission>& remembered,
                                      const std::string& productName);

}  // namespace corvane
