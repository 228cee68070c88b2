#include "builtin_modules.hpp"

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
  return module;
}

}  // namespace corvane
