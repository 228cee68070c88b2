#pragma once
// The shell's built-in modules. Their commands run on the UI thread and read the context, the
// backend and the event hub, which all outlive every call.

#include <vector>

#include "context/shell_context.hpp"
#include "shell/event_hub.hpp"
#include "shell/module.hpp"

namespace corvane {

class Backend;

struct ModuleServices {
  const ShellContext& context;
  Backend& backend;
  EventHub& events;
};

Module appModule(const ModuleServices& services);
Module eventModule(const ModuleServices& services);
Module windowModule(const ModuleServices& services);
Module webviewModule(const ModuleServices& services);
Module pathModule(std::string identifier);  // the identifier names the program's own folder
Module channelModule();

// In registration order: path, event, window, webview, app, resources, image, menu, and the data
// channel module. There is no tray module: the shell is built without one.
std::vector<Module> builtInModules(const ModuleServices& services);

}  // namespace corvane
