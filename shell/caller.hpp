#pragma once
// Who is calling: the bridge classifies every request from the address the engine reports for
// the sending document, never from anything the page itself writes.

#include <string>
#include <string_view>
#include <vector>

#include "context/access_policy.hpp"

namespace corvane {

// The addresses under which the shell answers its own pages.
struct LocalOriginForms {
  std::string host;  // of the https (or http) form: "corvane.localhost"
  // Every custom scheme the shell answers itself, the local origin's own among them.
  std::vector<std::string> ownSchemes;
};

// The local origin's forms, plus whatever other custom schemes the shell serves.
LocalOriginForms corvaneLocalOriginForms(std::vector<std::string> otherOwnSchemes = {});

// Local when the address is exactly on one of the shell's own origins, with no user information
// and no port:
// - "http" or "https" with the local origin's host (host compared as a URL parser normalises it,
//   without regard to ASCII case);
// - "http" or "https" with the host "<s>.localhost" for one of the shell's own schemes <s>, which
//   is how a custom scheme is presented over https; nothing else after "<s>." counts;
// - one of the shell's own schemes with the host "localhost", written exactly so.
// Every other address, and every address that does not parse, is a remote caller carrying it.
Caller classifyCaller(std::string_view documentUrl, const LocalOriginForms& forms);

}  // namespace corvane
