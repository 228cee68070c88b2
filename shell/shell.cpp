/*
 * Assembles the shell and carries it from start-up to exit status. build checks the backend,
 * creates its event loop and adds the built-in modules before constructing the Shell. run then
 * hands the backend a callback that creates the configured windows, each with the modules'
 * start-up scripts and a handler for local requests.
 */
#include "shell.hpp"

#include <cstdio>
#include <cstdlib>

#include "shell/builtin_modules.hpp"

namespace corvane {
namespace {

// Only the exact value "true" counts; unset, "1" or "TRUE" leaves automation off.
bool automationRequested() {
  const char* value = std::getenv("MOVRA_WEBVIEW_AUTOMATION");
  return value != nullptr && std::string_view(value) == "true";
}

}  // namespace

Shell::Shell(ShellSettings settings, ShellContext context, std::unique_ptr<Backend> backend)
    : settings_(std::move(settings)), context_(std::move(context)), backend_(std::move(backend)) {}

Result<std::unique_ptr<Shell>> Shell::build(ShellSettings settings, ShellContext context,
                                            std::unique_ptr<Backend> backend) {
  if (!backend) return makeError("no platform backend");
  if (auto loop = backend->createEventLoop(); !loop) return loop.error();
  for (Module& module : builtInModules()) settings.addModule(std::move(module));
  return std::unique_ptr<Shell>(
      new Shell(std::move(settings), std::move(context), std::move(backend)));
}

std::vector<PageScript> Shell::startupScripts() const {
  std::vector<PageScript> scripts;
  for (const Module& module : settings_.modules)
    if (module.pageScript) scripts.push_back(*module.pageScript);
  return scripts;
}

Result<void> Shell::createConfiguredWindows() {
  const LocalOrigin origin = backend_->localOrigin();
  for (const MainWindowSpec& spec : context_.config.windows) {
    if (!spec.createdAtStart) continue;
    WebViewSetup setup;
    setup.spec = &spec;
    setup.origin = origin;
    setup.startUrl = origin.rootUrl();
    setup.scripts = startupScripts();
    setup.automation = automationRequested();
    // The origin is copied because the local one ends with this function; the Shell must outlive
    // the handler, which holds its pointer.
    setup.answerLocalRequest = [this, origin](std::string_view url) {
      return answerLocalRequest(context_, origin, url);
    };
    // The first failure ends the setup, and the windows after it are not tried.
    if (auto created = backend_->createWindow(setup); !created) return created.error();
  }
  return {};
}

int Shell::run() {
  return backend_->run([this]() -> Result<void> {
    if (auto created = createConfiguredWindows(); !created) {
      std::fprintf(stderr, "Failed to setup app: %s\n", created.error().message.c_str());
      return created.error();
    }
    return {};
  });
}

}  // namespace corvane
