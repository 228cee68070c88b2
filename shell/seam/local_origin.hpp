#pragma once
// The local origin: the fixed origin under which the shell answers every request from the
// compiled-in asset table. Its host label never changes: stored data belongs to the origin.

#include <string>
#include <string_view>

namespace corvane {

inline constexpr std::string_view kLocalHostLabel = "corvane";

struct LocalOrigin {
  std::string scheme;
  std::string host;

  std::string text() const { return scheme + "://" + host; }  // no trailing "/"
  std::string rootUrl() const { return text() + "/"; }
};

// Windows answers https://corvane.localhost through request interception.
LocalOrigin httpsLocalOrigin();
// WebKitGTK cannot answer https requests, so Linux serves the same files under the custom scheme
// corvane://localhost.
LocalOrigin customSchemeLocalOrigin();

}  // namespace corvane
