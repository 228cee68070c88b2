#pragma once
// The directory of an ICO file, read before any decoder sees the bytes: which of its pictures is
// the one to decode, and what it measures. Both OS halves hand their decoder only that picture,
// since a system's icon decoder reads every picture the directory lists, and a page's icon may
// list thousands that all point at one large PNG.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "support/result.hpp"

namespace corvane {

// Icons hold a handful of pictures, one per size the desktop asks for; the product's own holds
// six. A directory listing more is refused before any of them is read.
inline constexpr std::size_t kMaxIconPictures = 64;

// A picture's size and depth as its own header states them.
struct PictureHeader {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint32_t bitsPerPixel = 0;
  std::uint64_t pixels() const { return std::uint64_t{width} * height; }
};

// A PNG's header, which must be its first chunk; nothing when the bytes end before it.
std::optional<PictureHeader> readPngHeader(std::span<const std::uint8_t> png);

// One picture of an icon. Its bytes lie inside the icon's.
struct IconPicture {
  bool png = false;      // else a device-independent bitmap with its mask, as icons store them
  PictureHeader header;  // of a bitmap, without the mask's rows
  std::span<const std::uint8_t> bytes;
  std::span<const std::uint8_t> directoryEntry;  // its 16 bytes in the icon's directory
};

// Of an icon, the picture with the most pixels; of equals, the deeper one (more bits per pixel),
// and of those the first listed. The directory and every picture's header are checked; the
// errors begin "could not decode image: ".
Result<IconPicture> largestIconPicture(std::span<const std::uint8_t> icon);

// An icon file holding only this picture, for a system decoder that reads bitmaps only inside an
// icon.
std::vector<std::uint8_t> singlePictureIcon(const IconPicture& picture);

// What a system decoder is given of an icon: its largest picture alone, as the PNG it is or as
// an icon holding only that bitmap.
struct IconToDecode {
  bool png = false;
  PictureHeader header;
  std::span<const std::uint8_t> bytes() const {
    return png ? std::span<const std::uint8_t>(picture) : std::span<const std::uint8_t>(icon);
  }

  std::span<const std::uint8_t> picture;  // a PNG picture, inside the icon's bytes
  std::vector<std::uint8_t> icon;         // a bitmap in an icon of its own
};
Result<IconToDecode> iconToDecode(std::span<const std::uint8_t> icon);

}  // namespace corvane
