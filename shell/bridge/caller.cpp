#include "shell/bridge/caller.hpp"

#include <string>

#include "support/url.hpp"

namespace corvane {
namespace {

bool hostMatches(const ParsedUrl& url, const LocalOrigin& origin) {
  if (url.scheme == "http" || url.scheme == "https")
    return !url.host.empty() && asciiLowercase(url.host) == origin.host;
  return url.host == origin.host;
}

bool isLocal(const ParsedUrl& url, const LocalOrigin& origin) {
  if (url.hasUserinfo || url.port) return false;
  return url.scheme == origin.scheme && hostMatches(url, origin);
}

}  // namespace

Caller classifyCaller(std::string_view documentUrl, const LocalOrigin& documentOrigin) {
  const Result<ParsedUrl> url = parseUrl(documentUrl);
  if (url && isLocal(*url, documentOrigin)) return Caller::localPage();
  return Caller::remotePage(std::string(documentUrl));
}

}  // namespace corvane
