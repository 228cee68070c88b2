/*
 * Sorts a document's address into local page or remote page by its scheme, host and port; an
 * address without a readable origin is remote.
 */
#include "shell/bridge/caller.hpp"

#include <string>

#include "support/url.hpp"

namespace corvane {

Caller classifyCaller(std::string_view documentUrl, const LocalOrigin& documentOrigin) {
  const std::optional<UrlOrigin> origin = readOrigin(documentUrl);
  if (origin && origin->scheme == documentOrigin.scheme && origin->host == documentOrigin.host &&
      !origin->port)
    return Caller::localPage();
  return Caller::remotePage(std::string(documentUrl));
}

}  // namespace corvane
