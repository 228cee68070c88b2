#include "run_shell.hpp"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "context/embedded_asset_table.hpp"
#include "links/opener_module.hpp"
#include "shell/runtime/shell.hpp"
#include "src/lib/context_thread.hpp"
#include "support/log.hpp"
#include "support/startup_timeline.hpp"

namespace corvane {
namespace {

[[noreturn]] void stop(const std::string& report) {
  // The report of a start that failed keeps its text as it stands: it has no prefix.
  logLineAsIs(report);
  std::exit(kExitFailure);
}

}  // namespace

void runShell() {
  markStartup("process started (runShell entered)");
  // 1. The shell's defaults, which draw the per-run bridge key.
  auto settings = ShellSettings::defaults();
  if (!settings) stop("error while preparing the shell's settings: " + settings.error().message);

  // 2. The URL opener is the first module the shell holds.
  settings->addModule(openerModule());

  // 3. The context, built on a thread of its own; this thread waits for it.
  auto context = buildContextOnOwnThread(compiledInAssetTable());
  if (!context) stop(context.error().message);
  markStartup("context built");

  // 4-6. The shell: event loop on this thread, built-in modules after the opener.
  auto shell = Shell::build(std::move(*settings), std::move(*context), createPlatformBackend());
  if (!shell) stop("error while running the application: " + shell.error().message);
  markStartup("toolkit ready, shell built");

  // 7-8. Windows on the loop's first event, then events until the last window is gone.
  int status = (*shell)->run();
  std::fflush(stdout);
  std::exit(status);
}

}  // namespace corvane
