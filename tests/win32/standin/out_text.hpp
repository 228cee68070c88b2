#pragma once
// [out, retval] strings as the runtime hands them out: a CoTaskMemAlloc copy the caller frees.

// <windows.h> must come first: the other system headers build on its types.
#include <windows.h>

#include <objbase.h>

#include <cstring>
#include <string>
#include <string_view>

#include "os/wide_text.hpp"

namespace corvane::standin {

inline HRESULT copyOut(std::wstring_view text, LPWSTR* out) {
  if (out == nullptr) return E_POINTER;
  *out = static_cast<LPWSTR>(CoTaskMemAlloc((text.size() + 1) * sizeof(wchar_t)));
  if (*out == nullptr) return E_OUTOFMEMORY;
  std::memcpy(*out, text.data(), text.size() * sizeof(wchar_t));
  (*out)[text.size()] = L'\0';
  return S_OK;
}

inline HRESULT copyOut(std::string_view utf8, LPWSTR* out) { return copyOut(widen(utf8), out); }

}  // namespace corvane::standin
