#pragma once

#include <string>
#include <string_view>

namespace corvane {

// The shell's own first script in every document: the invoke function that carries the per-run
// key, and the page side of event delivery.
//
// Page scripts run after it and may replace any global or prototype member, so the script takes
// what it needs when it starts and never hands the key, or an object that holds it, to anything
// a page can reach. `transport` is a JavaScript expression, evaluated inside the script, for a
// function (key, message, onAnswer, onFailure) that sends one request and calls onAnswer with
// the answer's JSON text, or onFailure. It may use the script's captured helpers: callFetch
// (fetch with an explicit receiver), promiseThen, responseText and encodeComponent.
std::string bridgeScript(const std::string& keyHex, const std::string& transport);

}  // namespace corvane
