#pragma once
// The one UI thread, which owns windows, web views, the bridge and the event hub. Code documented
// to run there says so with assertUiThread: in builds without NDEBUG a call from any other thread
// ends the program at once with a line on standard error, rather than racing on state that has
// no lock. Builds with NDEBUG check nothing.

namespace corvane {

// Records the calling thread as the UI thread; called by whoever creates the event loop. A later
// call records its own thread instead: a process may build one shell after another (tests do).
void markUiThread();

// Ends the program when the calling thread is not the recorded UI thread; `where` names the
// caller in the message. Before any thread is recorded every call passes and records nothing:
// the portable parts also run without a shell (unit tests, fuzz targets, tools), where there is
// no UI thread to compare with, and the first caller is not necessarily the loop's thread.
void assertUiThread(const char* where);

}  // namespace corvane
