#pragma once
// The shell's built-in modules. Their commands read the context, the backend, the event hub, the
// resource table and the menu host, which all outlive every call.

#include <vector>

#include "context/shell_context.hpp"
#include "resources/resource_table.hpp"
#include "shell/bridge/module.hpp"
#include "shell/modules/event_hub.hpp"

namespace corvane {

class Backend;
class MenuHost;

// References to what the shell owns; commands keep the references, never this struct.
struct ModuleServices {
  const ShellContext& context;
  Backend& backend;
  EventHub& events;
  ResourceTable& resources;
  MenuHost& menus;
};

Module appModule(const ModuleServices& services);
Module eventModule(const ModuleServices& services);
Module windowModule(const ModuleServices& services);
Module webviewModule(const ModuleServices& services);
Module pathModule(std::string identifier);  // the identifier names the program's own folder
Module channelModule();
Module resourcesModule(const ModuleServices& services);
Module imageModule(const ModuleServices& services);
Module menuModule(const ModuleServices& services);

// Arguments that name an event ("event") and a page's handler id.
Result<std::string> eventNameArg(const CommandCall& call);
Result<std::int64_t> handlerArg(const CommandCall& call, std::string_view key);

// In registration order: path, event, window, webview, app, resources, image, menu, and the data
// channel module. There is no tray module: the shell is built without one.
std::vector<Module> builtInModules(const ModuleServices& services);

}  // namespace corvane
