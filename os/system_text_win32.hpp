#pragma once
// UTF-8 and the system's UTF-16, and the system's error texts, for the Windows halves in os/.

#include <windows.h>

#include <string>

namespace corvane {

std::wstring widen(const std::string& text);
std::string narrow(const wchar_t* text, int length);

// The system's message for the code, on one line.
std::string systemErrorText(DWORD code);

}  // namespace corvane
