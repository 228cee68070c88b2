/*
 * Checks an image's byte count against its dimensions and aborts on a mismatch.
 */
#include "rgba_image.hpp"

#include <cstdlib>
#include <string>

#include "support/log.hpp"

namespace corvane {

void requireWholeImage(const RgbaImage& image) {
  // Widened before multiplying, since 65536 x 65536 would wrap to 0 in 32 bits.
  const std::uint64_t expected = std::uint64_t{image.width} * image.height * 4;
  if (image.pixels.size() == expected) return;
  logLine("an RGBA image of " + std::to_string(image.width) + "x" + std::to_string(image.height) +
          " pixels holds " + std::to_string(image.pixels.size()) + " bytes instead of " +
          std::to_string(expected) + "; ending the program");
  std::abort();
}

}  // namespace corvane
