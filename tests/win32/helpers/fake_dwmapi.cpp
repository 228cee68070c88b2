// A window manager API for the Windows tests only, put in place of the system's dwmapi.dll in the
// throwaway Wine prefix: it records each attribute a program asks for, one JSON object per line
// in the file named by CORVANE_FAKE_DWM_LOG, and refuses them all when CORVANE_FAKE_DWM_REFUSE is
// "1" (as a system without the attribute does).
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" __declspec(dllexport) HRESULT WINAPI
    DwmSetWindowAttribute(HWND window, DWORD attribute, LPCVOID value, DWORD size) {
  const char* refuse = std::getenv("CORVANE_FAKE_DWM_REFUSE");
  const bool refused = refuse && refuse[0] == '1';
  long long number = -1;
  if (value && size == sizeof(DWORD)) number = *static_cast<const DWORD*>(value);
  if (const wchar_t* path = _wgetenv(L"CORVANE_FAKE_DWM_LOG"))
    if (std::FILE* log = _wfopen(path, L"ab")) {
      std::fprintf(log,
                   "{\"window\": %llu, \"attribute\": %lu, \"value\": %lld, \"size\": %lu, "
                   "\"refused\": %s}\n",
                   static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(window)),
                   static_cast<unsigned long>(attribute), number, static_cast<unsigned long>(size),
                   refused ? "true" : "false");
      std::fclose(log);
    }
  return refused ? E_INVALIDARG : S_OK;
}
