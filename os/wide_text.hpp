#pragma once
// Text crossing into and out of Windows and WebView2, which speak UTF-16.

// <windows.h> must come first: the other system headers build on its types.
#include <windows.h>

#include <string>
#include <string_view>

namespace corvane {

// Invalid UTF-8 becomes U+FFFD per maximal broken sequence, as utf8Lossy does.
std::wstring widen(std::string_view utf8);

// A surrogate without its partner becomes U+FFFD: page-supplied strings reach us this way.
std::string narrow(std::wstring_view utf16);

// Narrows a string the callee allocated with CoTaskMemAlloc and frees it; NULL reads as empty.
std::string takeCoTaskString(LPWSTR text);

}  // namespace corvane
