#pragma once
// The per-user web profile: where the engine keeps what pages store, and how it is started.

#include <optional>
#include <string>
#include <string_view>

#include "context/main_window_spec.hpp"
#include "support/path.hpp"
#include "support/result.hpp"

namespace corvane {

// The window's own data folder when it names one; else the base joined with the identifier as
// one folder name; nothing without a base.
std::optional<Path> chooseProfileFolder(std::string_view identifier, const MainWindowSpec& window,
                                        const std::optional<Path>& localAppDataBase);

// Creates the folder and its missing parents, each private to the user; the error is the file
// system's.
Result<void> prepareProfileFolder(const Path& folder);

// Makes the folder, and what the engine keeps in it, the user's alone when they are not: releases
// before folders were created private left them open to others, and the engine's files keep the
// mode they were made with. Its parents belong to the user's desktop and are left as they are.
// What cannot be changed inside is skipped with a line on stderr; the error is the folder's own.
Result<void> makeProfilePrivate(const Path& folder);

// The engine's additional browser arguments: the window's own text when it gives one, else the
// shell's defaults, the autoplay rule and a proxy when configured.
std::string browserArguments(const MainWindowSpec& window);

// The shell's switch for automated tests of its web views: exactly "true", case-sensitive.
bool automationSwitchOn(const char* value);

// What the web view is created with.
struct WebProfile {
  std::optional<Path> dataFolder;  // nothing: the engine's own default location
  std::string browserArguments;
  bool automation = false;
};

// Chooses, creates and makes private the folder, then applies the automation switch (the folder
// is prepared either way). Fails only when the folder cannot be created or made private.
Result<WebProfile> prepareWebProfile(std::string_view identifier, const MainWindowSpec& window,
                                     const std::optional<Path>& localAppDataBase,
                                     const char* automationSwitch);

}  // namespace corvane
