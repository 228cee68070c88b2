#pragma once
// The stand-in's record of the run: one JSON object per line, appended to the file named by
// CORVANE_STANDIN_LOG, in the order things happened. Each line has "seq" and "event"; a call that
// arrives on another thread than the one that created the environment is marked "offThread"
// (the runtime's objects belong to that one thread).

// <windows.h> must come first: the other system headers build on its types.
#include <windows.h>

#include <nlohmann/json.hpp>

#include <string_view>

namespace corvane::standin {

using Event = nlohmann::ordered_json;

void record(std::string_view name, Event fields = Event::object());

// Calls from threads other than this one are marked from now on.
void adoptUiThread();

// A runtime string argument as UTF-8; a null pointer stays null.
Event textOf(LPCWSTR value);

// A BOOL as JSON true or false.
inline Event flag(BOOL value) { return value != FALSE; }

}  // namespace corvane::standin

namespace corvane::standin {

// For the runtime's methods the stand-in does not act out: the program's call shows in the
// journal instead of passing unnoticed.
inline HRESULT unimplemented(std::string_view method) {
  record("unimplemented", {{"method", method}});
  return E_NOTIMPL;
}

}  // namespace corvane::standin
