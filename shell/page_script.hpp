#pragma once

#include <string>

namespace corvane {

// A script the web view runs at the start of documents, before the page's own scripts.
struct PageScript {
  std::string source;
  bool topLevelOnly = false;  // false: also in child frames
};

}  // namespace corvane
