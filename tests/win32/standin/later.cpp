#include "later.hpp"

#include <map>
#include <utility>

#include "journal.hpp"

namespace corvane::standin {
namespace {

// Timers of the UI thread only, so no lock: SetTimer without a window fires on its own thread.
std::map<UINT_PTR, std::function<void()>>& pending() {
  static std::map<UINT_PTR, std::function<void()>> tasks;
  return tasks;
}

void CALLBACK fire(HWND, UINT, UINT_PTR id, DWORD) {
  KillTimer(nullptr, id);
  auto found = pending().find(id);
  if (found == pending().end()) return;
  std::function<void()> task = std::move(found->second);
  pending().erase(found);
  task();
}

}  // namespace

void later(UINT delayMs, std::function<void()> task) {
  const UINT_PTR id = SetTimer(nullptr, 0, delayMs, fire);
  if (id == 0) {
    record("timerError", {{"error", GetLastError()}});
    return;
  }
  pending()[id] = std::move(task);
}

}  // namespace corvane::standin
