#pragma once
// Answers every request under the local origin from the embedded asset table.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "context/shell_context.hpp"
#include "shell/seam/http_response.hpp"
#include "shell/seam/local_origin.hpp"

namespace corvane {

// The path the table is searched for: query and fragment cut, one trailing "/" dropped,
// percent-decoded, UTF-8 with U+FFFD, leading "/" removed, "index.html" for the root and for any
// address that is not the origin followed by nothing or a "/".
std::string requestedAssetPath(std::string_view url, const LocalOrigin& origin);

HttpResponse answerLocalRequest(const ShellContext& context, const LocalOrigin& origin,
                                std::string_view url);

}  // namespace corvane
