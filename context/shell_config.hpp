#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "context/main_window_spec.hpp"

namespace corvane {

enum class MessagePattern { Direct };

// Where the launcher is loaded from during development instead of the compiled-in table.
struct DevServerAddress {
  std::string scheme;
  std::string host;
  std::uint16_t port = 0;
  std::string path;
};

// Settings used by the build, kept beside the configuration; the running program never reads them.
struct BuildSettings {
  std::string launcherFolder;
  DevServerAddress devServer;
  std::vector<std::string> packagingIcons;
};

struct ShellConfig {
  std::string identifier;
  std::string productName;
  std::string versionText;
  std::vector<MainWindowSpec> windows;

  bool globalPageInterface = false;
  bool trayIcon = false;
  std::map<std::string, std::string> moduleSettings;  // per-facility settings; empty here
  std::optional<std::string> contentSecurityPolicy;
  std::optional<std::vector<std::pair<std::string, std::string>>> extraResponseHeaders;
  bool freezePrototype = false;
  bool localFileServing = false;
  std::vector<std::string> localFileServingScope;
  MessagePattern messagePattern = MessagePattern::Direct;
  std::vector<std::string> capabilities;

  BuildSettings build;
};

}  // namespace corvane
