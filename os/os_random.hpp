#pragma once

#include <cstdint>
#include <span>

#include "support/result.hpp"

namespace corvane {

// Fills the buffer from the operating system's random source (one file per OS behind this).
Result<void> fillFromOsRandom(std::span<std::uint8_t> buffer);

}  // namespace corvane
