#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace corvane {

// Decompresses one complete Brotli stream. Nothing when the bytes are not exactly one valid
// stream (truncated, corrupt, or followed by trailing bytes).
std::optional<std::vector<std::uint8_t>> brotliDecompress(std::span<const std::uint8_t> stored);

}  // namespace corvane
