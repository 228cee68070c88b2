// <windows.h> must come first: the other system headers build on its types.
#include <windows.h>

#include <string>

#include "os/system_export_win32.hpp"
#include "os/wide_text.hpp"
#include "system_text_win32.hpp"
#include "thread.hpp"

namespace corvane {
namespace {

struct ThreadStart {
  std::wstring description;
  std::function<void()> work;
};

// SetThreadDescription exists from Windows 10 1607 on; before that the thread stays unnamed
// rather than the program failing to load.
void describeCurrentThread(const std::wstring& description) {
  using SetThreadDescriptionFunction = HRESULT(WINAPI*)(HANDLE, PCWSTR);
  static const auto setDescription =
      systemExport<SetThreadDescriptionFunction>(L"kernel32.dll", "SetThreadDescription");
  if (setDescription) setDescription(GetCurrentThread(), description.c_str());
}

DWORD WINAPI runStart(LPVOID arg) {
  auto* start = static_cast<ThreadStart*>(arg);
  describeCurrentThread(start->description);
  start->work();
  return 0;
}

}  // namespace

Result<void> runOnOwnThread(const char* name, std::size_t stackBytes, std::function<void()> work) {
  ThreadStart start{widen(name), std::move(work)};
  // Without the flag the size would be committed at once; with it, it is the reservation and
  // pages are committed as the stack grows.
  HANDLE thread = CreateThread(nullptr, stackBytes, runStart, &start,
                               STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
  if (!thread) return makeError(systemErrorText(GetLastError()));
  WaitForSingleObject(thread, INFINITE);
  CloseHandle(thread);
  return {};
}

}  // namespace corvane
