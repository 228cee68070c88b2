/*
 * Guards the making of pictures: the dimensions are checked first, and only then is the byte count
 * computed and compared with the pixels handed in.
 */
#include "image_data.hpp"

#include <string>

namespace corvane {

Result<void> checkImageDimensions(std::uint64_t width, std::uint64_t height) {
  if (width == 0 || height == 0) return makeError("image is empty");
  // Each side is capped too, so the product below cannot overflow.
  if (width > kMaxImagePixels || height > kMaxImagePixels || width * height > kMaxImagePixels)
    return makeError("image too large: " + std::to_string(width) + "x" + std::to_string(height) +
                     " pixels, the limit is " + std::to_string(kMaxImagePixels));
  return {};
}

Result<ImageData> makeImage(std::uint64_t width, std::uint64_t height,
                            std::vector<std::uint8_t> rgba) {
  if (auto ok = checkImageDimensions(width, height); !ok) return ok.error();
  // The check above keeps this from overflowing. A 2x3 image needs 2 * 3 * 4 = 24 bytes.
  const std::uint64_t expected = width * height * 4;
  if (rgba.size() != expected)
    return makeError("image data is " + std::to_string(rgba.size()) + " bytes, a " +
                     std::to_string(width) + "x" + std::to_string(height) + " RGBA image needs " +
                     std::to_string(expected));
  // The casts lose nothing, as neither side can exceed 33,554,432 here. The pixels are moved, not
  // copied.
  return ImageData{static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height),
                   std::move(rgba)};
}

}  // namespace corvane
