#pragma once
// A window's own document that could not be loaded: what the engine said went wrong, in terms
// both backends translate their engine's errors into, and the one table that turns it into what
// the shell's page tells the user (or into nothing, where the window already shows what it
// should); and which addresses a window's document can show at all.

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#ifndef CORVANE_LOAD_ANSWER_SECONDS
#define CORVANE_LOAD_ANSWER_SECONDS 30
#endif

namespace corvane {

// What the engine says ended a load of the window's document, as a backend translates it.
// Failures of a page's subresources and child frames are the page's business: never one of these.
enum class LoadError {
  None,               // the engine names no error: whatever the server answered arrived
  Cancelled,          // stopped, or replaced by another load
  TakenOver,          // a policy took the answer over: it became a download, or was turned away
  Unknown,            // an error the engine does not name
  NameNotResolved,    // the server's name could not be looked up
  ConnectionRefused,  // nothing listens at the address
  Unreachable,        // the host or its network cannot be reached
  EngineTimedOut,     // the engine's own time-out ran out
  Certificate,        // the server's certificate is not trusted, or is broken
  ClientCertificate,  // the certificate this computer offered was refused
  ConnectionAborted,  // the connection broke: aborted, reset or closed
  InvalidAnswer,      // what the server sent is no HTTP answer
  TooManyRedirects,   // the engine gave up following redirections
  RedirectRefused,    // a redirection the engine will not follow (another scheme, say)
  RedirectFailed,     // one of the two, the engine does not say which
  RestrictedPort,     // the address's port is one the engine keeps pages away from
  SignInRequired,     // the server asks for credentials, and none it takes were given
  ProxySignInRequired,
};

// Why, in the terms the shell's page explains to the user.
enum class LoadFailure {
  Unknown,
  NameNotResolved,
  CannotConnect,
  SecureConnection,
  ConnectionCut,
  InvalidAnswer,
  RedirectLoop,
  RedirectRefused,
  RedirectFailed,
  RestrictedPort,
  SignInRequired,
  ProxySignInRequired,
  EngineTimedOut,
  NoAnswer,     // nothing arrived within kLoadAnswerTimeout; the backend stopped the load
  ErrorStatus,  // the server answered with an error status and no page to show
};

// How a load of the window's document ended, as the backend saw it.
struct LoadEnd {
  LoadError error = LoadError::None;
  int httpStatus = 0;           // the server's status; 0 when no answer came
  bool pageShown = false;       // a document of the server's own shows (an engine's error page
                                // or an empty answer is none)
  bool becameDownload = false;  // the answer is being downloaded; the page shown stays
};

// The shell's page for a document that could not be loaded: its address, why, and the server's
// status for ErrorStatus.
struct FailedLoad {
  std::string url;
  LoadFailure why = LoadFailure::Unknown;
  int httpStatus = 0;
  bool operator==(const FailedLoad&) const = default;
};

// The table: the shell's page and why, or nothing where what the window shows is right (the load
// was stopped or became a download, the server's own page shows, all went well).
std::optional<LoadFailure> failureOf(const LoadEnd& end);

// How long a window's document may wait for the server's first answer. A build setting, so that
// the tests need not wait as long as a user would.
inline constexpr std::chrono::seconds kLoadAnswerTimeout{CORVANE_LOAD_ANSWER_SECONDS};

// Whether a window's document can be at `url`: the web's schemes, the shell's own local scheme
// (`localScheme`) and the engine's own (about:, data:, blob:). Any other (mailto:, tel:, file:,
// javascript:, a program's scheme) the engine cannot show in the window: a navigation there keeps
// the page.
bool windowCanShow(std::string_view url, std::string_view localScheme);

}  // namespace corvane
