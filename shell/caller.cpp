#include "shell/caller.hpp"

#include <algorithm>
#include <utility>

#include "shell/local_origin.hpp"
#include "shell/url.hpp"

namespace corvane {
namespace {

constexpr std::string_view kLocalhostSuffix = ".localhost";

bool isOwnScheme(std::string_view scheme, const LocalOriginForms& forms) {
  return !scheme.empty() && std::find(forms.ownSchemes.begin(), forms.ownSchemes.end(), scheme) !=
                                forms.ownSchemes.end();
}

bool isLocal(const ParsedUrl& url, const LocalOriginForms& forms) {
  if (url.hasUserinfo || url.port) return false;
  if (url.scheme == "http" || url.scheme == "https") {
    // Browsers lower-case the host of these schemes, so any case names the same origin.
    const std::string host = asciiLowercase(url.host);
    if (!host.empty() && host == forms.host) return true;
    if (!host.ends_with(kLocalhostSuffix)) return false;
    return isOwnScheme(std::string_view(host).substr(0, host.size() - kLocalhostSuffix.size()),
                       forms);
  }
  // A custom scheme's host is opaque to the engine: only the exact text is the same origin.
  return isOwnScheme(url.scheme, forms) && url.host == "localhost";
}

}  // namespace

LocalOriginForms corvaneLocalOriginForms(std::vector<std::string> otherOwnSchemes) {
  LocalOriginForms forms{httpsLocalOrigin().host, std::move(otherOwnSchemes)};
  forms.ownSchemes.insert(forms.ownSchemes.begin(), customSchemeLocalOrigin().scheme);
  return forms;
}

Caller classifyCaller(std::string_view documentUrl, const LocalOriginForms& forms) {
  const Result<ParsedUrl> url = parseUrl(documentUrl);
  if (url && isLocal(*url, forms)) return Caller::localPage();
  return Caller::remotePage(std::string(documentUrl));
}

}  // namespace corvane
