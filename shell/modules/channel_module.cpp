#include "shell/modules/builtin_modules.hpp"

namespace corvane {

// Native code can stream data to a page through numbered channels, which the page collects with
// "fetch". Nothing in this program opens a channel, so every fetch names one that does not exist.
Module channelModule() {
  Module module{"channel", std::nullopt, {}};
  module.commands.emplace("fetch",
                          Command{CommandThread::Ui, [](const CommandCall& call) -> CommandResult {
                                    auto id = anyArg(call, "id");
                                    if (!id) return id.error();
                                    return makeError("data channel " + id->dump() + " not found");
                                  }});
  return module;
}

}  // namespace corvane
