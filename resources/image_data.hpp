#pragma once
// Pictures that pages make: RGBA pixels owned by the resource table, capped in size.

#include <cstdint>
#include <vector>

#include "context/rgba_image.hpp"
#include "support/result.hpp"

namespace corvane {

// No page may make a picture of more pixels than this (8192 x 4096, 128 MiB of RGBA): decoding
// and copying are refused above it before any pixel memory is taken.
inline constexpr std::uint64_t kMaxImagePixels = 8192ull * 4096ull;

struct ImageData {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> rgba;  // row by row from the top, 4 bytes per pixel

  RgbaImage view() const { return RgbaImage{width, height, rgba}; }
};

// "image too large: <w>x<h> pixels, the limit is <n>" above the cap; "image is empty" for 0.
Result<void> checkImageDimensions(std::uint64_t width, std::uint64_t height);
// Checks the dimensions and that the bytes fill them exactly.
Result<ImageData> makeImage(std::uint64_t width, std::uint64_t height,
                            std::vector<std::uint8_t> rgba);

}  // namespace corvane
