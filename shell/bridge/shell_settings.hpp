#pragma once
// The shell's start-up settings: its defaults plus the modules the program adds.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "shell/bridge/module.hpp"
#include "support/result.hpp"

namespace corvane {

using BridgeKey = std::array<std::uint8_t, 16>;

// The key as pages carry it: 32 lower-case hex digits.
std::string bridgeKeyHex(const BridgeKey& key);

struct ShellSettings {
  BridgeKey bridgeKey{};        // per-run key given only to the shell's own page scripts
  std::vector<Module> modules;  // in registration order

  // The defaults: no commands of the program's own, no menu, no tray, no event handlers, a
  // start-up hook that does nothing, the loop on the main thread only. Draws the bridge key.
  static Result<ShellSettings> defaults();

  void addModule(Module module) { modules.push_back(std::move(module)); }
  std::string bridgeKeyHex() const { return corvane::bridgeKeyHex(bridgeKey); }
};

}  // namespace corvane
