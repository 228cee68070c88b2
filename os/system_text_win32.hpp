#pragma once
// The system's error texts, for the Windows halves in os/ and the backend. UTF-16 text:
// os/wide_text.hpp.

#include <windows.h>

#include <string>

namespace corvane {

// The system's message for the code, on one line.
std::string systemErrorText(DWORD code);

// HRESULTs in errors, e.g. "0x80070002".
std::string describeHresult(HRESULT hr);

}  // namespace corvane
