#include "shell/permissions/permission_site.hpp"

#include "shell/bridge/caller.hpp"
#include "support/url.hpp"

namespace corvane {
namespace {

// The longest host the question shows whole; beyond it, "…" and its last characters.
constexpr std::size_t kShownHostLength = 60;

bool isNameCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

bool isIpv6Character(char c) {
  return (c >= 'a' && c <= 'f') || (c >= '0' && c <= '9') || c == ':' || c == '.';
}

// A host of letters, digits, dots and hyphens, or an IPv6 literal in brackets: nothing a
// sentence could be made of.
bool isPlainHost(std::string_view host) {
  if (host.empty()) return false;
  if (host.front() == '[') {
    if (host.size() < 3 || host.back() != ']') return false;
    host = host.substr(1, host.size() - 2);
    for (char c : host)
      if (!isIpv6Character(c)) return false;
    return true;
  }
  for (char c : host)
    if (!isNameCharacter(c)) return false;
  return host.front() != '.' && host.front() != '-';
}

std::string shownHost(const std::string& host) {
  if (host.size() <= kShownHostLength) return host;
  return "\u2026" + host.substr(host.size() - (kShownHostLength - 1));
}

}  // namespace

std::optional<PermissionSite> permissionSite(std::string_view documentUrl,
                                             const LocalOrigin& localOrigin) {
  if (classifyCaller(documentUrl, localOrigin).local) return std::nullopt;
  const auto origin = readOrigin(documentUrl);
  if (!origin || origin->scheme != "https" || !isPlainHost(origin->host)) return std::nullopt;
  // The other backend's local origin is no site of anyone's either.
  if (origin->host == std::string(kLocalHostLabel) + ".localhost") return std::nullopt;
  const std::string port = origin->port ? ":" + std::to_string(*origin->port) : "";
  return PermissionSite{"https://" + origin->host + port, shownHost(origin->host) + port};
}

}  // namespace corvane
