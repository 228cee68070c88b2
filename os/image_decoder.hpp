#pragma once
// Pictures from files or bytes, decoded by the system's own decoder (GdkPixbuf on Linux, WIC on
// Windows). Of an ICO, only the largest picture it holds is decoded (icon_directory.hpp).

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "support/result.hpp"

namespace corvane {

struct DecodedImage {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> rgba;  // row by row from the top, 4 bytes per pixel, straight alpha
};

// Only these two are read: a page's bytes never reach a decoder for anything else.
enum class ImageFormat { Png, Ico };
std::optional<ImageFormat> sniffImageFormat(std::span<const std::uint8_t> bytes);

// Asked with the picture's dimensions before any pixel is decoded; its error refuses the picture.
using AcceptDimensions = std::function<Result<void>(std::uint64_t width, std::uint64_t height)>;

// Bytes that are not PNG or ICO give "could not decode image: not a PNG or ICO picture"; a
// picture the system cannot read, or that ends early, or an icon whose directory is refused (more
// than kMaxIconPictures pictures, a picture outside the bytes), "could not decode image: <why>".
Result<DecodedImage> decodeImage(std::span<const std::uint8_t> bytes,
                                 const AcceptDimensions& accept);

}  // namespace corvane
