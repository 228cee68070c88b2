#include "shell/seam/downloads/download_source.hpp"

#include "support/url.hpp"

namespace corvane {

// An address without an origin (about:blank, data:) is never taken for the top document's own.
bool downloadMayStart(const DownloadSource& source) {
  return source.topLevelDocument || sameOrigin(source.sourceUrl, source.topLevelUrl);
}

}  // namespace corvane
