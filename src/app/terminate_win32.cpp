// What the program does when an exception finds no handler. The C++ runtime's default handler
// names the exception's type, which links its symbol demangler into the exe (about 45 KB) for a
// line no user of a window program reads; this one writes what the exception says, and stops.

#include <cstdlib>
#include <exception>
#include <string>

#include "support/log.hpp"

// Defined here, the runtime's default handler is this one: the runtime's own definition, and the
// demangler it brings, stay out of the link. The runtime installs it as the handler at start.
void __gnu_cxx::__verbose_terminate_handler() {
  try {
    if (std::exception_ptr unhandled = std::current_exception()) std::rethrow_exception(unhandled);
    corvane::logLine("stopped: the program ended itself with no exception in flight");
  } catch (const std::exception& exception) {
    corvane::logLine(std::string("stopped by an exception nothing handled: ") + exception.what());
  } catch (...) {
    corvane::logLine("stopped by an exception nothing handled");
  }
  std::abort();
}
