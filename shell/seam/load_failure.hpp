#pragma once
// A window's own document that could not be loaded, as the backend tells the shell; and which
// addresses a window's document can show at all.

#include <chrono>
#include <string_view>

#ifndef CORVANE_LOAD_ANSWER_SECONDS
#define CORVANE_LOAD_ANSWER_SECONDS 30
#endif

namespace corvane {

// Why, in the terms the shell's page explains to the user. Failures of a page's subresources and
// child frames are the page's business, and a server's error answer (404, 500) is its own page:
// neither is one of these.
enum class LoadFailure {
  NameNotResolved,   // the server's name could not be looked up
  CannotConnect,     // nothing answered at the address (refused, unreachable)
  SecureConnection,  // the secure connection failed (an untrusted or broken certificate)
  ConnectionCut,     // the connection broke before the document arrived
  NoAnswer,          // nothing arrived within kLoadAnswerTimeout; the backend stopped the load
};

// How long a window's document may wait for the server's first answer. A build setting, so that
// the tests need not wait as long as a user would.
inline constexpr std::chrono::seconds kLoadAnswerTimeout{CORVANE_LOAD_ANSWER_SECONDS};

// Whether a window's document can be at `url`: the web's schemes, the shell's own local scheme
// (`localScheme`) and the engine's own (about:, data:, blob:). Any other (mailto:, tel:, file:,
// a program's scheme) the engine cannot show in the window: a navigation there keeps the page.
bool windowCanShow(std::string_view url, std::string_view localScheme);

}  // namespace corvane
