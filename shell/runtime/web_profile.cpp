#include "shell/runtime/web_profile.hpp"

#include <system_error>

#include "os/file_system.hpp"
#include "os/private_folder.hpp"
#include "support/log.hpp"
#include "support/utf8_path.hpp"

namespace corvane {

std::optional<Path> chooseProfileFolder(std::string_view identifier, const MainWindowSpec& window,
                                        const std::optional<Path>& localAppDataBase) {
  if (window.dataDirectory) return pathFromUtf8(*window.dataDirectory);
  if (!localAppDataBase) return std::nullopt;
  return *localAppDataBase / pathFromUtf8(identifier);
}

Result<void> prepareProfileFolder(const Path& folder) {
  // Each missing folder, parents included, is made private as it is created: the profile holds
  // session cookies. Folders that already exist keep their mode.
  std::error_code error;
  Path prefix;
  for (const Path& part : folder.parts()) {
    prefix /= part;
    if (prefix == prefix.rootPath() || isDirectory(prefix, error)) continue;
    error = createPrivateFolder(prefix);
    if (error) break;
  }
  // The engine needs a folder; a file of that name is an error.
  if (!error && !isDirectory(folder, error) && !error)
    error = std::make_error_code(std::errc::not_a_directory);
  if (error) return makeError(error.message() + " (" + utf8FromPath(folder) + ")");
  return {};
}

Result<void> makeProfilePrivate(const Path& folder) {
  // A file the user cannot change (another user's, left by a run under sudo) must not keep the
  // program from starting: it is named, and the rest is made private.
  auto skipped = [](const Path& path, std::error_code why) {
    logLine(utf8FromPath(path) +
            " in the web profile is left as it is, it could not be made private: " + why.message());
  };
  // The folder itself is the one the engine is given: if others could still read it, starting
  // would hand them the session's cookies, so this fails as a folder that cannot be created does.
  if (std::error_code error = makeFolderPrivate(folder, skipped))
    return makeError(error.message() + " (" + utf8FromPath(folder) + ")");
  return {};
}

std::string browserArguments(const MainWindowSpec& window) {
  if (window.additionalBrowserArgs) return *window.additionalBrowserArgs;
  std::string arguments = "--disable-features=msWebOOUI,msPdfOOUI,msSmartScreenProtection";
  // Media may start without a user gesture: the web view's default, which the window keeps.
  arguments += " --autoplay-policy=no-user-gesture-required";
  if (window.proxyUrl) arguments += " --proxy-server=" + *window.proxyUrl;
  return arguments;
}

bool automationSwitchOn(const char* value) {
  return value != nullptr && std::string_view(value) == "true";
}

Result<WebProfile> prepareWebProfile(std::string_view identifier, const MainWindowSpec& window,
                                     const std::optional<Path>& localAppDataBase,
                                     const char* automationSwitch) {
  WebProfile profile;
  profile.dataFolder = chooseProfileFolder(identifier, window, localAppDataBase);
  if (profile.dataFolder) {
    if (auto prepared = prepareProfileFolder(*profile.dataFolder); !prepared)
      return prepared.error();
    if (auto made = makeProfilePrivate(*profile.dataFolder); !made) return made.error();
  }
  profile.browserArguments = browserArguments(window);
  profile.automation = automationSwitchOn(automationSwitch);
  if (profile.automation) profile.dataFolder.reset();
  return profile;
}

}  // namespace corvane
