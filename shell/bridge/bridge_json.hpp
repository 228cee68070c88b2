#pragma once
// The bridge's JSON: the answer a command gives and the text it reaches the page as, and the
// checks a request's text passes before the parser reads it. The seam carries only the text.

#include <cstddef>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "shell/seam/bridge_message.hpp"

namespace corvane {

// Resolves the page's promise with `value`, or rejects it with `error`. A value that is a JSON
// byte string (nlohmann::json::binary) reaches the page as an array of numbers from 0 to 255: a
// command can hand over pixels without building a JSON number for each byte.
struct BridgeAnswer {
  bool resolved = false;
  nlohmann::json value;
  std::string error;

  static BridgeAnswer resolve(nlohmann::json value) { return {true, std::move(value), {}}; }
  static BridgeAnswer reject(std::string error) { return {false, nullptr, std::move(error)}; }
};

// The answer's JSON text. Text that is not UTF-8 (a command's result read from a file name,
// say) goes out with U+FFFD in its place rather than failing the answer. An answer whose text
// would be longer than `limit` is a rejection instead: "the answer of <n> bytes is over the
// bridge's limit of <limit> bytes"; a byte string's length is counted before any text is
// written.
std::string encodeBridgeAnswer(const BridgeAnswer& answer,
                               std::size_t limit = kMaxBridgeAnswerBytes);
// The answer as the seam carries it, its value freed: called on the thread that ran the
// command, so that neither the encoding nor the freeing of a large result holds up the UI thread.
BridgeAnswerText sealBridgeAnswer(BridgeAnswer answer, std::size_t limit = kMaxBridgeAnswerBytes);

// JSON text with every lone UTF-16 surrogate escape ("\ud800" without its other half, as
// JSON.stringify writes a cut string) replaced by "\ufffd", so that a strict parser accepts it
// and the command sees U+FFFD where the lone half was. Everything else is left as written.
std::string replaceLoneSurrogateEscapes(std::string_view json);

// Nesting depth of a JSON text, looking only at brackets outside strings. Lets the bridge refuse
// pathological input before a parser sees it.
int jsonNestingDepth(std::string_view text);

}  // namespace corvane
