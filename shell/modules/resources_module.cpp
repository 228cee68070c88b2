/*
 * Lets a page close a resource by its id, looked up under the label of the window that calls.
 */
#include "shell/modules/builtin_modules.hpp"

namespace corvane {

Module resourcesModule(const ModuleServices& services) {
  ResourceTable& resources = services.resources;
  Module module{"resources", std::nullopt, {}};
  module.commands.emplace(
      "close", Command{CommandThread::Ui, [&resources](const CommandCall& call) -> CommandResult {
                         auto rid = unsignedArg(call, "rid");
                         if (!rid) return rid.error();
                         if (auto closed = resources.close(call.windowLabel, *rid); !closed)
                           return closed.error();
                         return nullptr;
                       }});
  return module;
}

}  // namespace corvane
