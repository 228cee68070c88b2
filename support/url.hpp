#pragma once
// The origin of an address the engine reports about a calling page, read as the engines' own URL
// parsers read it (the WHATWG URL rules). Only scheme, host and port decide who calls; the path,
// query and fragment are never looked at, so every address an engine puts in front of a document
// gets an answer. Where this reader cannot be sure what an engine would make of a host, it gives
// nothing, and the caller is a stranger.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace corvane {

struct UrlOrigin {
  std::string scheme;  // lower-case
  // http, https, ws, wss, ftp: percent-decoded and lower-case, as engines compare it; IPv6
  // literals in brackets, lower-case. Other schemes: the opaque host as written (case kept).
  std::string host;
  std::optional<std::uint16_t> port;  // nothing when none is written, or it is the default

  bool operator==(const UrlOrigin&) const = default;
};

// Nothing for an address that does not parse, one without a host (about:, data:, a custom scheme
// without "//"), a file: address (its origin is opaque), and one whose host holds anything but
// ASCII once decoded: international hosts are mapped by tables this reader does not carry, and a
// host it cannot map is never taken for a known one. A blob: address has the origin of the http
// or https address inside it, as its document has; with any other inside, it has none.
//
// As the engines do, it drops leading and trailing spaces and control characters and every tab
// and line break, reads schemes without regard to case, skips any run of "/" and "\" after a
// special scheme (where "\" also ends the host), takes the host after the last "@", and drops a
// default or empty port.
std::optional<UrlOrigin> readOrigin(std::string_view url);

// The scheme in lower case, read as above; nothing when the address has none.
std::optional<std::string> readScheme(std::string_view url);

// Whether both addresses have an origin and it is the same one.
bool sameOrigin(std::string_view a, std::string_view b);

// Folds ASCII letters only, as URL parsers fold schemes and the hosts of http and https; any
// other byte stays as it is.
std::string asciiLowercase(std::string_view text);

}  // namespace corvane
