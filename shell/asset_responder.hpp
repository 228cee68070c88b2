#pragma once
// Answers every request under the local origin from the embedded asset table.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "context/shell_context.hpp"
#include "shell/local_origin.hpp"

namespace corvane {

struct HttpResponse {
  int status = 200;
  std::vector<std::pair<std::string, std::string>> headers;  // in sending order
  std::vector<std::uint8_t> body;

  const std::string* header(std::string_view name) const;
};

// The path the table is searched for: query and fragment cut, one trailing "/" dropped,
// percent-decoded, UTF-8 with U+FFFD, leading "/" removed, "index.html" for the root and for any
// address that is not the origin followed by nothing or a "/".
std::string requestedAssetPath(std::string_view url, const LocalOrigin& origin);

// The reason phrase that goes with the statuses the responder gives.
std::string reasonPhrase(int status);
// The headers as one block of "Name: value" lines joined by CR LF, in sending order, for engines
// that take them as text.
std::string headerBlock(const HttpResponse& response);

HttpResponse answerLocalRequest(const ShellContext& context, const LocalOrigin& origin,
                                std::string_view url);

}  // namespace corvane
