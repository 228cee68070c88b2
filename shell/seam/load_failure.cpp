/*
 * Decides whether the end of a load needs a page from the shell, and which addresses a window can
 * show. failureOf first weighs what the window already shows and what the server answered, and
 * turns to failureOfError only when that settles nothing. The order of its checks is part of the
 * result.
 */
#include "shell/seam/load_failure.hpp"

#include <array>
#include <string>

#include "support/url.hpp"

namespace corvane {
namespace {

// The switch has no default, so a compiler that checks enum switches can point out a new LoadError
// without a case. The return after it serves values outside the enumerators.
std::optional<LoadFailure> failureOfError(LoadError error) {
  switch (error) {
    case LoadError::None:
    case LoadError::Cancelled:
    case LoadError::TakenOver:
      return std::nullopt;
    case LoadError::Unknown:
      return LoadFailure::Unknown;
    case LoadError::NameNotResolved:
      return LoadFailure::NameNotResolved;
    case LoadError::ConnectionRefused:
    case LoadError::Unreachable:
      return LoadFailure::CannotConnect;
    case LoadError::EngineTimedOut:
      return LoadFailure::EngineTimedOut;
    case LoadError::Certificate:
    case LoadError::ClientCertificate:
      return LoadFailure::SecureConnection;
    case LoadError::ConnectionAborted:
      return LoadFailure::ConnectionCut;
    case LoadError::InvalidAnswer:
      return LoadFailure::InvalidAnswer;
    case LoadError::TooManyRedirects:
      return LoadFailure::RedirectLoop;
    case LoadError::RedirectRefused:
      return LoadFailure::RedirectRefused;
    case LoadError::RedirectFailed:
      return LoadFailure::RedirectFailed;
    case LoadError::RestrictedPort:
      return LoadFailure::RestrictedPort;
    case LoadError::SignInRequired:
      return LoadFailure::SignInRequired;
    case LoadError::ProxySignInRequired:
      return LoadFailure::ProxySignInRequired;
  }
  return LoadFailure::Unknown;
}

}  // namespace

std::optional<LoadFailure> failureOf(const LoadEnd& end) {
  // The page shown before stays, and the engine shows the download.
  if (end.becameDownload) return std::nullopt;
  // Comes before the status check: a load stopped after a 404 had arrived gives nothing, not
  // ErrorStatus.
  if (end.error == LoadError::Cancelled || end.error == LoadError::TakenOver) return std::nullopt;
  // A 404 without a page gives ErrorStatus even when the error is None. A 200 without a page falls
  // through to the error: with ConnectionAborted it gives ConnectionCut, with None nothing.
  if (end.httpStatus != 0) {
    // The server's own page says what went wrong, whatever the engine makes of it.
    if (end.pageShown) return std::nullopt;
    // Else the window would stay blank.
    if (end.httpStatus >= 400) return LoadFailure::ErrorStatus;
  }
  return failureOfError(end.error);
}

bool windowCanShow(std::string_view url, std::string_view localScheme) {
  static constexpr std::array<std::string_view, 5> kShown{"https", "http", "about", "data", "blob"};
  const auto scheme = readScheme(url);
  // An address in which readScheme finds no scheme counts as one the window cannot show.
  if (!scheme) return false;
  // localScheme is compared exactly as given, against the scheme as readScheme returns it.
  if (*scheme == localScheme) return true;
  for (std::string_view shown : kShown)
    if (*scheme == shown) return true;
  return false;
}

}  // namespace corvane
