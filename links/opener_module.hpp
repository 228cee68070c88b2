#pragma once

#include <functional>
#include <string>

#include "links/reveal_paths.hpp"
#include "shell/bridge/module.hpp"

namespace corvane {

// What the opener asks of the system once a call has passed its checks.
struct OpenerSystem {
  std::function<Result<void>(const std::string& url)> open;
  std::function<Result<void>(const RevealGroup& group)> reveal;
};

// The desktop's default handlers and file manager.
OpenerSystem desktopOpenerSystem();

// The URL opener, registered under the name "opener": the link-click script and the commands
// "open_url" and "reveal_item_in_dir", both on the worker pool. "open_path" is never granted, so
// it is left out; so is opening with a named program, which no scope entry of this program admits.
Module openerModule(OpenerSystem system = desktopOpenerSystem());

}  // namespace corvane
