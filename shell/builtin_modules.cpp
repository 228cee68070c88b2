#include "builtin_modules.hpp"

namespace corvane {

std::vector<Module> builtInModules() {
  std::vector<Module> modules;
  for (const char* name :
       {"path", "event", "window", "webview", "app", "resources", "image", "menu", "channel"})
    modules.push_back(Module{name, std::nullopt});
  return modules;
}

}  // namespace corvane
