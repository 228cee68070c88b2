#include "system_text_win32.hpp"

#include <cstdio>

#include "os/wide_text.hpp"

namespace corvane {

std::string systemErrorText(DWORD code) {
  wchar_t* text = nullptr;
  DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<LPWSTR>(&text), 0, nullptr);
  // The system's texts end with a line break, which a one-line report must not carry.
  while (length > 0 && (text[length - 1] == L'\r' || text[length - 1] == L'\n')) --length;
  std::string message =
      length > 0 ? narrow(std::wstring_view(text, length)) : "system error " + std::to_string(code);
  LocalFree(text);
  return message;
}

std::string describeHresult(HRESULT hr) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08lX", static_cast<unsigned long>(hr));
  return text;
}

}  // namespace corvane
