/*
 * Calls each module's builder once and returns the results as one list in call order; the path
 * module gets just the configured identifier, and the channel module needs no services.
 */
#include "shell/modules/builtin_modules.hpp"

namespace corvane {

std::vector<Module> builtInModules(const ModuleServices& services) {
  std::vector<Module> modules;
  modules.push_back(pathModule(services.context.config.identifier));
  modules.push_back(eventModule(services));
  modules.push_back(windowModule(services));
  modules.push_back(webviewModule(services));
  modules.push_back(appModule(services));
  modules.push_back(resourcesModule(services));
  modules.push_back(imageModule(services));
  modules.push_back(menuModule(services));
  modules.push_back(channelModule());
  return modules;
}

}  // namespace corvane
