#include "rgba_image.hpp"

#include <cstdio>
#include <cstdlib>

namespace corvane {

void requireWholeImage(const RgbaImage& image) {
  const std::uint64_t expected = std::uint64_t{image.width} * image.height * 4;
  if (image.pixels.size() == expected) return;
  std::fprintf(stderr,
               "corvane: an RGBA image of %lux%lu pixels holds %llu bytes instead of %llu; "
               "ending the program\n",
               static_cast<unsigned long>(image.width), static_cast<unsigned long>(image.height),
               static_cast<unsigned long long>(image.pixels.size()),
               static_cast<unsigned long long>(expected));
  std::fflush(stderr);
  std::abort();
}

}  // namespace corvane
