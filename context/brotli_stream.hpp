#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace corvane {

// Decompresses one complete Brotli stream. Nothing when the bytes are not exactly one valid
// stream (truncated, corrupt, or followed by trailing bytes). `expectedSize` (0: not known) only
// sizes the first buffer; the result is whatever the stream holds.
std::optional<std::vector<std::uint8_t>> brotliDecompress(std::span<const std::uint8_t> stored,
                                                          std::size_t expectedSize = 0);

}  // namespace corvane
