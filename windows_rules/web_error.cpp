#include "windows_rules/web_error.hpp"

namespace corvane {

std::optional<LoadFailure> loadFailureOfWebError(int status) {
  switch (status) {
    case 1:  // the certificate's name is not the server's
    case 2:  // expired
    case 3:  // the client certificate has errors
    case 4:  // revoked
    case 5:  // invalid
      return LoadFailure::SecureConnection;
    case 6:   // the server is unreachable
    case 12:  // cannot connect
      return LoadFailure::CannotConnect;
    case 7:  // the engine's own time-out
      return LoadFailure::NoAnswer;
    case 8:   // the server's answer could not be read
    case 9:   // the connection was aborted
    case 10:  // reset
    case 11:  // disconnected
    case 15:  // a redirection failed
    case 16:  // an unexpected error
      return LoadFailure::ConnectionCut;
    case 13:
      return LoadFailure::NameNotResolved;
    default:
      // 0, unknown (an error status from the server, among others); 14, the load was stopped or
      // replaced; 17 and 18, the server or proxy asks for credentials, which its page says.
      return std::nullopt;
  }
}

}  // namespace corvane
