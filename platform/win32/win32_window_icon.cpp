// A system icon from raw RGBA pixels: the system keeps blue, green, red, alpha, and a
// transparency mask beside the colours.
#include <vector>

#include "platform/win32/gdi_bitmap.hpp"
#include "platform/win32/win32_backend.hpp"

namespace corvane {
namespace {

// The image's own pixels with red and blue exchanged.
Bitmap colourBitmap(const RgbaImage& image) {
  std::uint8_t* out = nullptr;
  Bitmap bitmap = topDownBitmap(image.width, image.height, out);
  if (!bitmap) return bitmap;
  for (std::size_t at = 0; at < image.pixels.size(); at += 4) {
    out[at] = image.pixels[at + 2];
    out[at + 1] = image.pixels[at + 1];
    out[at + 2] = image.pixels[at];
    out[at + 3] = image.pixels[at + 3];
  }
  return bitmap;
}

// One bit per pixel, set where the pixel is not fully opaque; rows padded to 16 bits.
Bitmap maskBitmap(const RgbaImage& image) {
  const std::size_t rowBytes = (image.width + 15) / 16 * 2;
  std::vector<std::uint8_t> bits(rowBytes * image.height, 0);
  for (std::uint32_t y = 0; y < image.height; ++y)
    for (std::uint32_t x = 0; x < image.width; ++x)
      if (image.pixels[(std::size_t{y} * image.width + x) * 4 + 3] != 255)
        bits[y * rowBytes + x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
  return Bitmap(CreateBitmap(static_cast<int>(image.width), static_cast<int>(image.height), 1, 1,
                             bits.data()));
}

Error systemRefused(const char* what) {
  return makeError(std::string("the window icon could not be created: ") + what + " (error " +
                   std::to_string(GetLastError()) + ")");
}

}  // namespace

Result<IconHandle> makeIcon(const RgbaImage& image) {
  requireWholeImage(image);
  // The icon takes copies of its bitmaps, so ours go as soon as it exists.
  const Bitmap colour = colourBitmap(image);
  if (!colour) return systemRefused("CreateDIBSection failed");
  const Bitmap mask = maskBitmap(image);
  if (!mask) return systemRefused("CreateBitmap failed");
  ICONINFO info{};
  info.fIcon = TRUE;
  info.hbmMask = mask.get();
  info.hbmColor = colour.get();
  IconHandle icon(CreateIconIndirect(&info));
  if (!icon) return systemRefused("CreateIconIndirect failed");
  return icon;
}

}  // namespace corvane
