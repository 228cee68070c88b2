#include "shell/modules/builtin_modules.hpp"

#include "context/product_version.h"

namespace corvane {
namespace {

// The version of this shell runtime, which pages may ask for beside the product's: the runtime is
// built and released with the product, so it is the product's.
constexpr const char* kShellRuntimeVersion = CORVANE_VERSION_TEXT;

Command constant(nlohmann::json value) {
  return Command{CommandThread::Ui, [value](const CommandCall&) -> CommandResult { return value; }};
}

}  // namespace

Module appModule(const ModuleServices& services) {
  const ShellContext& context = services.context;
  Module module{"app", std::nullopt, {}};
  module.commands.emplace("name", constant(context.productInfo.name));
  module.commands.emplace("version", constant(context.productInfo.version.toString()));
  module.commands.emplace("identifier", constant(context.config.identifier));
  module.commands.emplace("movra_version", constant(kShellRuntimeVersion));
  // The program is not inside a platform bundle it could name.
  module.commands.emplace("bundle_type", constant(nullptr));
  module.commands.emplace("supports_multiple_windows", constant(true));

  // Listeners for the application's own events: they live in the event hub under "app:" and the
  // event's name, apart from the events pages send each other. On a desktop the shell sends none
  // of these yet (they are the mobile systems' back button and the like).
  EventHub& events = services.events;
  auto listener = [&events](bool add) {
    return Command{CommandThread::Ui, [&events, add](const CommandCall& call) -> CommandResult {
                     auto event = eventNameArg(call);
                     if (!event) return event.error();
                     auto handler = handlerArg(call, "handler");
                     if (!handler) return handler.error();
                     if (add)
                       events.listen(call.webviewLabel, "app:" + *event, *handler);
                     else
                       events.unlisten(call.webviewLabel, "app:" + *event, *handler);
                     return nullptr;
                   }};
  };
  module.commands.emplace("register_listener", listener(true));
  module.commands.emplace("remove_listener", listener(false));
  return module;
}

}  // namespace corvane
