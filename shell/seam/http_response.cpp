/*
 * Looks up a response's headers and puts its status and headers into text.
 */
#include "shell/seam/http_response.hpp"

namespace corvane {

// Names must match exactly, case included, and the first of several equal names wins. The pointer
// leads into headers, so it holds only until that vector changes.
const std::string* HttpResponse::header(std::string_view name) const {
  for (const auto& [key, value] : headers)
    if (key == name) return &value;
  return nullptr;
}

std::string reasonPhrase(int status) {
  switch (status) {
    case 200:
      return "OK";
    case 404:
      return "Not Found";
    case 500:
      return "Internal Server Error";
    default:
      return "";
  }
}

std::string headerBlock(const HttpResponse& response) {
  std::string block;
  for (const auto& [name, value] : response.headers) {
    // The break goes before each line but the first, so the block does not end in CR LF, and no
    // headers give an empty text.
    if (!block.empty()) block += "\r\n";
    block += name + ": " + value;
  }
  return block;
}

}  // namespace corvane
