/*
 * Wraps a top-level-only script in a window check; other sources pass unchanged.
 */
#include "shell/seam/page_script.hpp"

namespace corvane {

std::string sourceForEveryFrame(const PageScript& script) {
  if (!script.topLevelOnly) return script.source;
  // The newline before the closing brace keeps a line comment ending the source from swallowing
  // it.
  return "if (window.top === window.self) {\n" + script.source + "\n}";
}

}  // namespace corvane
