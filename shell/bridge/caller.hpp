#pragma once
// Who is calling: the bridge classifies every request from the address the engine reports for
// the sending document, never from anything the page itself writes.

#include <string_view>

#include "context/access_policy.hpp"
#include "shell/seam/local_origin.hpp"

namespace corvane {

// Local only when the address's origin, as the engines' URL parsers read it, is exactly
// `documentOrigin`, the one origin under which this backend itself serves documents
// (corvane://localhost on Linux, https://corvane.localhost on Windows): the same scheme, the same
// host and no port but the scheme's default. The path, query and fragment play no part, nor does
// user information, which is not part of an origin. An http or https host compares as the
// engines normalise it (case, percent escapes); a custom scheme's host is opaque to the engine,
// so only the exact text counts.
//
// Nothing else is local: not the other backend's form (on Linux, http(s)://corvane.localhost is
// whatever listens on loopback), not the bridge's own scheme (it never holds a document), not
// another port. Every such address, and every address whose origin cannot be read, is a remote
// caller carrying it.
Caller classifyCaller(std::string_view documentUrl, const LocalOrigin& documentOrigin);

}  // namespace corvane
