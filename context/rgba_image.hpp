#pragma once
// A picture as raw pixels, held by reference: the bytes belong to whoever made the image (the
// window icon's are constant data of the program) and outlive it.

#include <cstdint>
#include <span>

namespace corvane {

struct RgbaImage {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::span<const std::uint8_t> pixels;  // row by row from the top, 4 bytes per pixel, no gaps
};

// Ends the program with a line on standard error unless the pixels fill width x height exactly.
// An image of any other byte count is a programming error rather than a condition to handle, so
// whoever turns an image into a native one calls this first.
void requireWholeImage(const RgbaImage& image);

}  // namespace corvane
