// The rendering path, chosen from what the machine has. Without a GPU render node (as under Xvfb)
// software rendering is much cheaper: the engine draws without acceleration (gtk_web_view.cpp),
// and the toolkit skips setting up GL, which would only load a software GL driver that nothing in
// this process draws with.
#include <glob.h>

#include "gtk_backend.hpp"

namespace corvane {

bool machineHasGpu() {
  glob_t found{};
  bool any = glob("/dev/dri/renderD*", 0, nullptr, &found) == 0 && found.gl_pathc > 0;
  globfree(&found);
  return any;
}

bool initToolkit() {
  // GDK probes GL while it opens the display unless GDK_GL says "disable", and reads the variable
  // only then. It is set for that call alone, so nothing the program starts later inherits it; a
  // value the user chose is left as it is.
  const bool skipGl = !machineHasGpu() && g_getenv("GDK_GL") == nullptr;
  if (skipGl) g_setenv("GDK_GL", "disable", TRUE);
  const bool opened = gtk_init_check(nullptr, nullptr);
  if (skipGl) g_unsetenv("GDK_GL");
  return opened;
}

}  // namespace corvane
