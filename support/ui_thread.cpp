/*
 * Keeps the UI thread's id in one process-wide atomic, so that any thread can compare itself with
 * it without a lock.
 */
#include "ui_thread.hpp"

#include <atomic>
#include <cstdlib>
#include <string>
#include <thread>

#include "support/log.hpp"

namespace corvane {
namespace {

// A default-made id stands for no thread: none recorded yet.
std::atomic<std::thread::id> uiThread;

}  // namespace

void markUiThread() { uiThread.store(std::this_thread::get_id()); }

void assertUiThread([[maybe_unused]] const char* where) {
#ifndef NDEBUG
  // Loaded once, so both comparisons below see the same id even if markUiThread runs meanwhile.
  const std::thread::id recorded = uiThread.load();
  if (recorded == std::thread::id() || recorded == std::this_thread::get_id()) return;
  logLine(std::string(where) +
          " was called off the UI thread (the thread that created the event loop); ending the "
          "program");
  std::abort();
#endif
}

}  // namespace corvane
