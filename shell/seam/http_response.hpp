#pragma once
// A response to a request the engine asks the shell to answer (the local origin's, the bridge's).

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace corvane {

struct HttpResponse {
  int status = 200;
  std::vector<std::pair<std::string, std::string>> headers;  // in sending order
  std::vector<std::uint8_t> body;

  const std::string* header(std::string_view name) const;
};

// The reason phrase that goes with the statuses the shell gives.
std::string reasonPhrase(int status);
// The headers as one block of "Name: value" lines joined by CR LF, in sending order, for engines
// that take them as text.
std::string headerBlock(const HttpResponse& response);

}  // namespace corvane
