// <windows.h> must come first: the other system headers build on its types.
#include <windows.h>

#include "thread_probe.hpp"

namespace corvane {

std::size_t currentStackReservation() {
  // The stack is one reservation: walk its regions (committed, guard, reserved) from the base.
  MEMORY_BASIC_INFORMATION region{};
  VirtualQuery(&region, &region, sizeof region);
  auto* const base = static_cast<char*>(region.AllocationBase);
  std::size_t bytes = 0;
  for (char* at = base;
       VirtualQuery(at, &region, sizeof region) == sizeof region && region.AllocationBase == base;
       at += region.RegionSize)
    bytes += region.RegionSize;
  return bytes;
}

std::optional<std::string> currentThreadName() {
  // Looked up as the program looks it up: systems before Windows 10 1607 have no descriptions.
  using GetThreadDescriptionFunction = HRESULT(WINAPI*)(HANDLE, PWSTR*);
  FARPROC found = GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "GetThreadDescription");
  if (!found) return std::nullopt;
  auto getDescription =
      reinterpret_cast<GetThreadDescriptionFunction>(reinterpret_cast<void (*)()>(found));
  PWSTR description = nullptr;
  if (FAILED(getDescription(GetCurrentThread(), &description))) return std::nullopt;
  std::string name;
  // Thread names here are ASCII; anything else would show as '?'.
  for (PWSTR c = description; *c; ++c) name.push_back(*c < 0x80 ? static_cast<char>(*c) : '?');
  LocalFree(description);
  return name;
}

}  // namespace corvane
