// <windows.h> must come first: the other system headers build on its types.
#include <windows.h>

#include <string>

#include "thread.hpp"

namespace corvane {
namespace {

struct ThreadStart {
  std::wstring description;
  std::function<void()> work;
};

std::wstring widen(const std::string& text) {
  const int length =
      MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
  return wide;
}

std::string narrow(const wchar_t* text, int length) {
  const int bytes = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(bytes), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, length, utf8.data(), bytes, nullptr, nullptr);
  return utf8;
}

// SetThreadDescription exists from Windows 10 1607 on; before that the thread stays unnamed
// rather than the program failing to load.
void describeCurrentThread(const std::wstring& description) {
  using SetThreadDescriptionFunction = HRESULT(WINAPI*)(HANDLE, PCWSTR);
  FARPROC found = GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "SetThreadDescription");
  if (!found) return;
  // Through a generic function type: FARPROC's own signature says nothing about the real one.
  auto setDescription =
      reinterpret_cast<SetThreadDescriptionFunction>(reinterpret_cast<void (*)()>(found));
  setDescription(GetCurrentThread(), description.c_str());
}

DWORD WINAPI runStart(LPVOID arg) {
  auto* start = static_cast<ThreadStart*>(arg);
  describeCurrentThread(start->description);
  start->work();
  return 0;
}

std::string systemErrorText(DWORD code) {
  wchar_t* text = nullptr;
  DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<LPWSTR>(&text), 0, nullptr);
  // The system's texts end with a line break, which a one-line report must not carry.
  while (length > 0 && (text[length - 1] == L'\r' || text[length - 1] == L'\n')) --length;
  std::string message =
      length > 0 ? narrow(text, static_cast<int>(length)) : "system error " + std::to_string(code);
  LocalFree(text);
  return message;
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
