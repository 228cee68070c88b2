#include "builtin_modules.hpp"

namespace corvane {

std::vector<Module> builtInModules(const ModuleServices& services) {
  std::vector<Module> modules;
  modules.push_back(pathModule(services.context.config.identifier));
  modules.push_back(eventModule(services));
  modules.push_back(windowModule(services));
  modules.push_back(webviewModule(services));
  modules.push_back(appModule(services));
  // Resources, images and menus exist as facilities but offer nothing this shell's pages use;
  // every call of theirs answers "not found".
  modules.push_back(Module{"resources", std::nullopt, {}});
  modules.push_back(Module{"image", std::nullopt, {}});
  modules.push_back(Module{"menu", std::nullopt, {}});
  modules.push_back(channelModule());
  return modules;
}

}  // namespace corvane
