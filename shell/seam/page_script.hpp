#pragma once

#include <string>

namespace corvane {

// A script the web view runs at the start of documents, before the page's own scripts.
struct PageScript {
  std::string source;
  bool topLevelOnly = false;  // false: also in child frames
};

// The source to give an engine that injects every start-up script into child frames too: a
// top-level-only script checks where it runs. window.top cannot be replaced by a page, and no
// page script has run yet when this does.
std::string sourceForEveryFrame(const PageScript& script);

}  // namespace corvane
