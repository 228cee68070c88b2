#include "shell/bridge/shell_settings.hpp"

#include "os/os_random.hpp"

namespace corvane {

Result<ShellSettings> ShellSettings::defaults() {
  ShellSettings settings;
  if (auto drawn = fillFromOsRandom(settings.bridgeKey); !drawn)
    return makeError("cannot draw the bridge key: " + drawn.error().message);
  return settings;
}

std::string bridgeKeyHex(const BridgeKey& key) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (std::uint8_t byte : key) {
    hex += kDigits[byte >> 4];
    hex += kDigits[byte & 15];
  }
  return hex;
}

}  // namespace corvane
