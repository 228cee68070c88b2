#pragma once
// A strict RFC 3986 reader for the addresses the engine reports about a calling page. It only
// splits; deciding what an address means is the caller's business. Strictness errs towards
// failure: a caller that cannot be read is treated as a stranger.

#include <optional>
#include <string>
#include <string_view>

#include "support/result.hpp"

namespace corvane {

struct ParsedUrl {
  std::string scheme;               // lower-cased: schemes compare case-insensitively
  bool hasUserinfo = false;         // an "@" in the authority
  std::string host;                 // as written; empty without an authority
  std::optional<std::string> port;  // present whenever a ":" follows the host, even if empty
  std::string path;
  std::optional<std::string> query;
  std::optional<std::string> fragment;
};

// Fails on anything outside the RFC 3986 grammar for an absolute URI, and also on hosts that are
// percent-encoded: those decode to something other than what they show, so no comparison of
// their text is meaningful.
Result<ParsedUrl> parseUrl(std::string_view text);

// Whether both addresses parse and share scheme, host (without regard to ASCII case) and port.
// Two addresses that cannot be read are never the same origin.
bool sameOrigin(std::string_view a, std::string_view b);

// Folds ASCII letters only, as URL parsers fold schemes and the hosts of http and https; any
// other byte stays as it is.
std::string asciiLowercase(std::string_view text);

}  // namespace corvane
