#include "windows_rules/web_error.hpp"

namespace corvane {

LoadError loadErrorOfWebError(int status) {
  switch (status) {
    case 1:  // the certificate's name is not the server's
    case 2:  // expired
    case 4:  // revoked
    case 5:  // invalid
      return LoadError::Certificate;
    case 3:
      return LoadError::ClientCertificate;
    case 6:
      return LoadError::Unreachable;
    case 7:
      return LoadError::EngineTimedOut;
    case 8:
      return LoadError::InvalidAnswer;
    case 9:   // aborted
    case 10:  // reset
    case 11:  // disconnected
      return LoadError::ConnectionAborted;
    case 12:
      return LoadError::ConnectionRefused;
    case 13:
      return LoadError::NameNotResolved;
    case 14:
      return LoadError::Cancelled;
    case 15:
      return LoadError::RedirectFailed;
    case 17:
      return LoadError::SignInRequired;
    case 18:
      return LoadError::ProxySignInRequired;
    default:
      // 0, and 16: an unexpected error.
      return LoadError::Unknown;
  }
}

}  // namespace corvane
