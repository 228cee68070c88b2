#pragma once

#include <string>

namespace corvane {

// The shell's own first script in every document: the invoke function that carries the per-run
// key, and the page side of event delivery. `transport` is a JavaScript expression for a function
// that takes the request's JSON text and returns a promise of the parsed answer
// ({"ok": true, "value": ...} or {"ok": false, "error": "..."}).
std::string bridgeScript(const std::string& keyHex, const std::string& transport);

}  // namespace corvane
