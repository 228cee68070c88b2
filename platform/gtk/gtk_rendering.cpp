// The rendering path, chosen from what the machine has. Without a GPU render node (as under Xvfb)
// software rendering is much cheaper: the engine draws without acceleration (webkit_web_view.cpp),
// and neither the toolkit nor the engine sets up GL or GPU buffer sharing, which would only load
// a software GL driver that nothing here draws with.
#include <glob.h>

#include "gtk_backend.hpp"

namespace corvane {
namespace {

// A switch of the toolkit or the engine that each reads once, while it starts. It is set only
// where the user set none of their own, before any thread exists, and removed once read, so that
// nothing the program starts later inherits it (removing moves entries within the environment and
// frees nothing that another thread could be reading).
struct StartupSwitch {
  const char* name;
  const char* value;
  bool set = false;
};

// GDK would probe GL while it opens the display.
StartupSwitch toolkitGl{"GDK_GL", "disable"};
// WebKit would set up GPU buffer sharing (EGL) with its first web context.
StartupSwitch engineBufferSharing{"WEBKIT_DISABLE_DMABUF_RENDERER", "1"};

void turnOn(StartupSwitch& startupSwitch) {
  if (g_getenv(startupSwitch.name)) return;
  g_setenv(startupSwitch.name, startupSwitch.value, TRUE);
  startupSwitch.set = true;
}

void remove(StartupSwitch& startupSwitch) {
  if (!startupSwitch.set) return;
  g_unsetenv(startupSwitch.name);
  startupSwitch.set = false;
}

}  // namespace

bool machineHasGpu() {
  // Asked while the toolkit starts and again for each web view's settings; looked up once.
  static const bool any = [] {
    glob_t found{};
    const bool matched = glob("/dev/dri/renderD*", 0, nullptr, &found) == 0 && found.gl_pathc > 0;
    globfree(&found);
    return matched;
  }();
  return any;
}

bool initToolkit() {
  if (!machineHasGpu()) {
    turnOn(toolkitGl);
    turnOn(engineBufferSharing);
  }
  const bool opened = gtk_init_check(nullptr, nullptr);
  remove(toolkitGl);
  if (!opened) remove(engineBufferSharing);
  return opened;
}

void engineSwitchesRead() { remove(engineBufferSharing); }

}  // namespace corvane
