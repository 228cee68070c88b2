#pragma once
// The per-user web profile: where the engine keeps what pages store, and how it is started.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "context/main_window_spec.hpp"
#include "support/result.hpp"

namespace corvane {

// The window's own data folder when it names one; else the base joined with the identifier as
// one folder name; nothing without a base.
std::optional<std::filesystem::path> chooseProfileFolder(
    std::string_view identifier, const MainWindowSpec& window,
    const std::optional<std::filesystem::path>& localAppDataBase);

// Creates the folder and its missing parents, each private to the user; the error is the file
// system's.
Result<void> prepareProfileFolder(const std::filesystem::path& folder);

// The engine's additional browser arguments: the window's own text when it gives one, else the
// shell's defaults, the autoplay rule and a proxy when configured.
std::string browserArguments(const MainWindowSpec& window);

// The shell's switch for automated tests of its web views: exactly "true", case-sensitive.
bool automationSwitchOn(const char* value);

// What the web view is created with.
struct WebProfile {
  std::optional<std::filesystem::path> dataFolder;  // nothing: the engine's own default location
  std::string browserArguments;
  bool automation = false;
};

// Chooses and creates the folder, then applies the automation switch (the folder is created
// either way). Fails only when the folder cannot be created.
Result<WebProfile> prepareWebProfile(std::string_view identifier, const MainWindowSpec& window,
                                     const std::optional<std::filesystem::path>& localAppDataBase,
                                     const char* automationSwitch);

}  // namespace corvane
