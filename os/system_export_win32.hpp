#pragma once
// Functions looked up at run time: those older systems lack, and those the cross compiler's
// headers do not declare.

// <windows.h> must come first: the other system headers build on its types.
#include <windows.h>

namespace corvane {

template <class Fn>
Fn exportOf(HMODULE module, const char* name) {
  return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

// From a system DLL, loaded from the system folder only when the process has not loaded it yet.
template <class Fn>
Fn systemExport(const wchar_t* dll, const char* name) {
  HMODULE module = GetModuleHandleW(dll);
  if (module == nullptr) module = LoadLibraryExW(dll, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  if (module == nullptr) return nullptr;
  return exportOf<Fn>(module, name);
}

}  // namespace corvane
