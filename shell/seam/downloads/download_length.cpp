/*
 * Reports a shortfall only against an announced length that counts the same bytes as `received`.
 */
#include "shell/seam/downloads/download_length.hpp"

namespace corvane {

bool downloadCutShort(std::uint64_t received, std::optional<std::uint64_t> announced,
                      bool contentCoded) {
  return announced && !contentCoded && received < *announced;
}

}  // namespace corvane
