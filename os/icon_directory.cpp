/*
 * Reads an icon's directory and the headers of its pictures without decoding a pixel, and settles
 * on the one picture a decoder gets. iconToDecode runs the chain: largestIconPicture walks the
 * directory and keeps the best entry, then a PNG is passed on as a view while singlePictureIcon
 * wraps a bitmap in a small icon. One bad entry refuses the whole icon. The byte readers check no
 * lengths, so their callers must do so first, and the views handed out last only as long as the
 * caller's bytes.
 */
#include "icon_directory.hpp"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "image_decoder.hpp"

namespace corvane {
namespace {

constexpr std::size_t kIconHeaderBytes = 6;
constexpr std::size_t kDirectoryEntryBytes = 16;
constexpr std::size_t kBitmapHeaderBytes = 40;

std::uint32_t bigEndian32(std::span<const std::uint8_t> at) {
  return std::uint32_t{at[0]} << 24 | std::uint32_t{at[1]} << 16 | std::uint32_t{at[2]} << 8 |
         at[3];
}
std::uint32_t littleEndian32(std::span<const std::uint8_t> at) {
  return std::uint32_t{at[3]} << 24 | std::uint32_t{at[2]} << 16 | std::uint32_t{at[1]} << 8 |
         at[0];
}
std::uint16_t littleEndian16(std::span<const std::uint8_t> at) {
  return static_cast<std::uint16_t>(at[0] | at[1] << 8);
}

Error iconError(const std::string& why) { return makeError("could not decode image: " + why); }

std::string pictureName(std::size_t index) {
  return "picture " + std::to_string(index + 1) + " of the icon";
}

// Samples per pixel of each PNG colour type: grey, -, truecolour, palette, grey and alpha, -,
// truecolour and alpha.
std::uint32_t pngChannels(std::uint8_t colourType) {
  // The colour type is the index: 6 gives 4 samples. The gaps at 1 and 5, and anything above 6,
  // give 0, which makes the depth 0 but does not refuse the picture.
  constexpr std::uint8_t kChannels[] = {1, 0, 3, 1, 2, 0, 4};
  return colourType < std::size(kChannels) ? kChannels[colourType] : 0;
}

// A bitmap's header counts the mask's rows in its height: the colour rows come first, then as
// many rows of one bit each saying which pixels are shown.
std::optional<PictureHeader> readBitmapHeader(std::span<const std::uint8_t> bitmap) {
  // The first field is the header's own size. Requiring 40 bytes also keeps the fixed offsets read
  // below in range.
  if (bitmap.size() < kBitmapHeaderBytes || littleEndian32(bitmap) < kBitmapHeaderBytes)
    return std::nullopt;
  const auto width = static_cast<std::int32_t>(littleEndian32(bitmap.subspan(4)));
  const auto height = static_cast<std::int32_t>(littleEndian32(bitmap.subspan(8)));
  // Either side may be negative, so it is widened before abs, which could not represent the lowest
  // 32-bit value's opposite. A stored height of 64 or -64 both give 32 rows.
  return PictureHeader{static_cast<std::uint32_t>(std::abs(std::int64_t{width})),
                       static_cast<std::uint32_t>(std::abs(std::int64_t{height}) / 2),
                       littleEndian16(bitmap.subspan(14))};
}

bool betterThan(const PictureHeader& candidate, const PictureHeader& best) {
  if (candidate.pixels() != best.pixels()) return candidate.pixels() > best.pixels();
  return candidate.bitsPerPixel > best.bitsPerPixel;
}

}  // namespace

std::optional<PictureHeader> readPngHeader(std::span<const std::uint8_t> png) {
  constexpr std::uint8_t kHeader[] = {'I', 'H', 'D', 'R'};
  // 26 bytes reach just past the colour type at offset 25. The depth is per sample, so 8 bits of
  // colour type 6 make 32 bits per pixel.
  if (png.size() < 26 || !std::equal(std::begin(kHeader), std::end(kHeader), png.begin() + 12))
    return std::nullopt;
  return PictureHeader{bigEndian32(png.subspan(16)), bigEndian32(png.subspan(20)),
                       std::uint32_t{png[24]} * pngChannels(png[25])};
}

Result<IconPicture> largestIconPicture(std::span<const std::uint8_t> icon) {
  // A match also promises six bytes and a nonzero count. The count can therefore be read next, and
  // the loop runs at least once, so best is set when it is dereferenced at the end.
  if (sniffImageFormat(icon) != ImageFormat::Ico) return iconError("not a PNG or ICO picture");
  const std::size_t count = littleEndian16(icon.subspan(4));
  if (count > kMaxIconPictures)
    return iconError("the icon lists " + std::to_string(count) + " pictures, the limit is " +
                     std::to_string(kMaxIconPictures));
  // Two pictures put the end at 6 + 16 * 2 = 38, the lowest offset a picture may have.
  const std::size_t directoryEnd = kIconHeaderBytes + kDirectoryEntryBytes * count;
  if (icon.size() < directoryEnd) return iconError("the icon's directory is incomplete");

  std::optional<IconPicture> best;
  for (std::size_t index = 0; index < count; ++index) {
    IconPicture picture;
    picture.directoryEntry =
        icon.subspan(kIconHeaderBytes + kDirectoryEntryBytes * index, kDirectoryEntryBytes);
    // In 64 bits: an offset near 4 GiB plus a size must not wrap to a small number.
    const std::uint64_t size = littleEndian32(picture.directoryEntry.subspan(8));
    const std::uint64_t offset = littleEndian32(picture.directoryEntry.subspan(12));
    if (size == 0 || offset + size > icon.size())
      return iconError(pictureName(index) + " lies outside the file");
    if (offset < directoryEnd) return iconError(pictureName(index) + " overlaps the directory");
    picture.bytes = icon.subspan(static_cast<std::size_t>(offset), static_cast<std::size_t>(size));
    picture.png = sniffImageFormat(picture.bytes) == ImageFormat::Png;
    const auto header =
        picture.png ? readPngHeader(picture.bytes) : readBitmapHeader(picture.bytes);
    if (!header || header->pixels() == 0)
      return iconError(pictureName(index) + " has no readable header");
    picture.header = *header;
    // Only a strictly better picture replaces best, which keeps the first listed of equals.
    if (!best || betterThan(picture.header, best->header)) best = picture;
  }
  return *best;
}

std::vector<std::uint8_t> singlePictureIcon(const IconPicture& picture) {
  constexpr std::uint8_t kOnePicture[] = {0, 0, 1, 0, 1, 0};
  constexpr std::uint32_t kOffset = kIconHeaderBytes + kDirectoryEntryBytes;
  std::vector<std::uint8_t> icon(std::begin(kOnePicture), std::end(kOnePicture));
  // The side its own header states (256 and more written as 0, as directories do), then the rest
  // of its directory entry: colours, planes, depth and size; then the offset of the picture, which
  // now follows the directory.
  for (std::uint32_t side : {picture.header.width, picture.header.height})
    icon.push_back(side < 256 ? std::uint8_t(side) : 0);
  // Entry bytes 2 to 11 still hold true, as the size among them is the length of picture.bytes.
  // Only the offset after them changes, to 22, written low byte first.
  icon.insert(icon.end(), picture.directoryEntry.begin() + 2, picture.directoryEntry.begin() + 12);
  for (int shift = 0; shift < 32; shift += 8) icon.push_back(std::uint8_t(kOffset >> shift));
  icon.insert(icon.end(), picture.bytes.begin(), picture.bytes.end());
  return icon;
}

Result<IconToDecode> iconToDecode(std::span<const std::uint8_t> icon) {
  auto picture = largestIconPicture(icon);
  if (!picture) return picture.error();
  IconToDecode chosen;
  chosen.png = picture->png;
  chosen.header = picture->header;
  // Fills just the member that bytes() will return for this kind of picture.
  if (picture->png)
    chosen.picture = picture->bytes;
  else
    chosen.icon = singlePictureIcon(*picture);
  return chosen;
}

}  // namespace corvane
