/*
 * Makes the start-up settings with a randomly drawn bridge key; if the draw fails, the caller gets
 * an error instead of settings.
 */
#include "shell/bridge/shell_settings.hpp"

#include "os/os_random.hpp"
#include "support/text.hpp"

namespace corvane {

Result<ShellSettings> ShellSettings::defaults() {
  ShellSettings settings;
  if (auto drawn = fillFromOsRandom(settings.bridgeKey); !drawn)
    return makeError("cannot draw the bridge key: " + drawn.error().message);
  return settings;
}

std::string bridgeKeyHex(const BridgeKey& key) { return lowerHex(key); }

}  // namespace corvane
