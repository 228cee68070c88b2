#pragma once
// Which documents may start a download. Downloads are the user's: one starts from the window's
// top-level document or from a frame of that document's own origin. A frame of another origin
// (a third party's hidden frame answering with an attachment, say) saves nothing.

#include <string>

namespace corvane {

struct DownloadSource {
  bool topLevelDocument = false;  // the window's own document asked, not a frame in it
  std::string sourceUrl;          // the address of the document or frame that asked
  std::string topLevelUrl;        // the address of the window's top-level document
};

bool downloadMayStart(const DownloadSource& source);

}  // namespace corvane
