// Pictures through the system's decoder, with the size check before any pixel is decoded.
#include "os/image_decoder.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "png_writer.hpp"
#include "resources/image_data.hpp"

namespace corvane {
namespace {

using testing_png::Bytes;
using testing_png::iconBitmap;
using testing_png::IconPicture;

// 2 x 2: red, half-transparent green / blue, transparent white.
const Bytes kPixels = {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 255, 255, 255, 255, 0};

Bytes solid(std::uint32_t side, std::uint8_t shade) {
  Bytes rgba;
  for (std::uint32_t i = 0; i < side * side; ++i)
    rgba.insert(rgba.end(), {shade, shade, shade, 255});
  return rgba;
}

TEST(ImageDecoder, DecodesPngToStraightRgba) {
  auto image = decodeImage(testing_png::png(2, 2, kPixels), checkImageDimensions);
  ASSERT_TRUE(image.ok()) << image.error().message;
  EXPECT_EQ(image->width, 2u);
  EXPECT_EQ(image->height, 2u);
  // Colour under partial transparency is kept as it was, not premultiplied.
  EXPECT_EQ(image->rgba, kPixels);
}

TEST(ImageDecoder, TakesTheLargestPictureOfAnIcon) {
  Bytes four = solid(4, 200);
  four[0] = 7;  // the top-left pixel tells whether rows came out upside down
  const Bytes icon = testing_png::ico({{2, solid(2, 10)}, {4, four}, {3, solid(3, 90)}});
  auto image = decodeImage(icon, checkImageDimensions);
  ASSERT_TRUE(image.ok()) << image.error().message;
  EXPECT_EQ(image->width, 4u);
  EXPECT_EQ(image->rgba, four);
}

// Each picture of an icon in a colour of its own, so that the pixels tell which one was decoded.
Bytes coloured(std::uint32_t side, std::uint8_t red, std::uint8_t green, std::uint8_t blue,
               std::uint32_t channels = 4) {
  Bytes pixels;
  for (std::uint32_t i = 0; i < side * side; ++i) {
    pixels.insert(pixels.end(), {red, green, blue});
    if (channels == 4) pixels.push_back(255);
  }
  return pixels;
}

Bytes pngPicture(std::uint32_t side, const Bytes& rgba) {
  return testing_png::png(side, side, rgba);
}

TEST(ImageDecoder, DecodesOnlyTheLargestPictureOfAnIconWhetherPngOrBitmap) {
  const Bytes red2 = coloured(2, 255, 0, 0), red3 = coloured(3, 255, 0, 0);
  const Bytes green3 = coloured(3, 0, 255, 0), green5 = coloured(5, 0, 255, 0);
  const Bytes blue3 = coloured(3, 0, 0, 255), blue4 = coloured(4, 0, 0, 255);
  const Bytes grey4 = coloured(4, 90, 90, 90);
  const Bytes rgb3 = coloured(3, 0, 90, 90, 3);
  struct Case {
    const char* name;
    std::vector<IconPicture> pictures;
    std::uint32_t side;
    Bytes rgba;
  };
  const Case cases[] = {
      {"a PNG picture alone", {{4, pngPicture(4, grey4)}}, 4, grey4},
      {"a PNG larger than the bitmaps",
       {{2, iconBitmap(2, red2)}, {5, pngPicture(5, green5)}, {3, iconBitmap(3, blue3)}},
       5,
       green5},
      {"a bitmap larger than the PNGs",
       {{2, pngPicture(2, red2)}, {4, iconBitmap(4, blue4)}, {3, pngPicture(3, green3)}},
       4,
       blue4},
      // The directory's sides are not what the pictures measure: their own headers decide.
      {"sides as the pictures state them",
       {{200, iconBitmap(2, red2)}, {1, pngPicture(3, green3)}},
       3,
       green3},
      {"of equal sizes, the deeper",
       {{3, testing_png::png(3, 3, rgb3, 3, 3, 3), 24}, {3, iconBitmap(3, blue3)}},
       3,
       blue3},
      {"of equal sizes and depths, the first",
       {{3, iconBitmap(3, red3)}, {3, pngPicture(3, green3)}},
       3,
       red3},
  };
  for (const Case& c : cases) {
    auto image = decodeImage(testing_png::icoOf(c.pictures), checkImageDimensions);
    ASSERT_TRUE(image.ok()) << c.name << ": " << image.error().message;
    EXPECT_EQ(image->width, c.side) << c.name;
    EXPECT_EQ(image->height, c.side) << c.name;
    EXPECT_EQ(image->rgba, c.rgba) << c.name;
  }
}

TEST(ImageDecoder, DecodesTheProductIcon) {
  // Six PNG pictures; the largest is the 256 x 256 PNG shipped beside it.
  const auto icons =
      std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "icons";
  auto read = [](const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    EXPECT_TRUE(in) << file;
    return Bytes(std::istreambuf_iterator<char>(in), {});
  };
  auto icon = decodeImage(read(icons / "icon.ico"), checkImageDimensions);
  ASSERT_TRUE(icon.ok()) << icon.error().message;
  auto png = decodeImage(read(icons / "128x128@2x.png"), checkImageDimensions);
  ASSERT_TRUE(png.ok()) << png.error().message;
  EXPECT_EQ(icon->width, 256u);
  EXPECT_EQ(icon->height, 256u);
  EXPECT_TRUE(icon->rgba == png->rgba);
}

// Sets where a picture of an icon lies, as its directory entry states it.
Bytes withEntry(Bytes icon, std::size_t index, std::uint32_t offset, std::uint32_t size) {
  for (int i = 0; i < 4; ++i) {
    icon[6 + 16 * index + 8 + i] = std::uint8_t(size >> (8 * i));
    icon[6 + 16 * index + 12 + i] = std::uint8_t(offset >> (8 * i));
  }
  return icon;
}

// A directory of count entries that all point at the same picture.
Bytes sharedPictureIcon(std::size_t count, const Bytes& picture) {
  Bytes icon = testing_png::icoOf(std::vector<IconPicture>(count, {0, {}}));
  const std::uint32_t offset = std::uint32_t(icon.size());
  icon.insert(icon.end(), picture.begin(), picture.end());
  for (std::size_t index = 0; index < count; ++index)
    icon = withEntry(std::move(icon), index, offset, std::uint32_t(picture.size()));
  return icon;
}

TEST(ImageDecoder, RefusesAnIconFromItsDirectoryBeforeAnyPictureIsDecoded) {
  const Bytes two = testing_png::icoOf(
      {{2, iconBitmap(2, coloured(2, 9, 9, 9))}, {2, pngPicture(2, coloured(2, 7, 7, 7))}});
  const std::uint32_t end = std::uint32_t(two.size());
  const Bytes onePixelPng = pngPicture(1, coloured(1, 1, 2, 3));
  Bytes noHeader = testing_png::icoOf({{2, Bytes(30, 0)}});
  struct Case {
    const char* name;
    Bytes bytes;
    const char* error;
  };
  const Case cases[] = {
      {"more pictures than the limit", sharedPictureIcon(65, onePixelPng),
       "could not decode image: the icon lists 65 pictures, the limit is 64"},
      {"the directory cut short", Bytes(two.begin(), two.begin() + 30),
       "could not decode image: the icon's directory is incomplete"},
      {"a picture past the end", withEntry(two, 1, end, 8),
       "could not decode image: picture 2 of the icon lies outside the file"},
      {"a picture running past the end", withEntry(two, 1, end - 8, 9),
       "could not decode image: picture 2 of the icon lies outside the file"},
      // An offset near 4 GiB plus a size wraps to a small number in 32 bits.
      {"a picture whose end wraps around", withEntry(two, 1, 0xfffffff0u, 0x20),
       "could not decode image: picture 2 of the icon lies outside the file"},
      {"a picture of no bytes", withEntry(two, 0, 38, 0),
       "could not decode image: picture 1 of the icon lies outside the file"},
      {"a picture inside the directory", withEntry(two, 0, 6, 32),
       "could not decode image: picture 1 of the icon overlaps the directory"},
      {"a picture without a header", noHeader,
       "could not decode image: picture 1 of the icon has no readable header"},
  };
  for (const Case& c : cases) {
    bool asked = false;
    auto image = decodeImage(c.bytes, [&](std::uint64_t, std::uint64_t) -> Result<void> {
      asked = true;
      return {};
    });
    ASSERT_FALSE(image.ok()) << c.name;
    EXPECT_EQ(image.error().message, c.error) << c.name;
    EXPECT_FALSE(asked) << c.name << ": the size was asked about, so the directory was accepted";
  }
}

TEST(ImageDecoder, RefusesAnIconListingOneLargePngSixtyFiveThousandTimesAtOnce) {
  // Decoding each listed picture took a worker hours; the count alone refuses it.
  const Bytes icon = sharedPictureIcon(65535, pngPicture(256, coloured(256, 1, 2, 3)));
  const auto started = std::chrono::steady_clock::now();
  auto image = decodeImage(icon, checkImageDimensions);
  const auto took = std::chrono::steady_clock::now() - started;
  ASSERT_FALSE(image.ok());
  EXPECT_EQ(image.error().message,
            "could not decode image: the icon lists 65535 pictures, the limit is 64");
  EXPECT_LT(took, std::chrono::seconds(2));
}

TEST(ImageDecoder, RefusesBadInputWithItsText) {
  const Bytes good = testing_png::png(2, 2, kPixels);
  const Bytes truncated(good.begin(), good.begin() + std::ptrdiff_t(good.size() - 30));
  const Bytes gif = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0};
  const Bytes text = {'h', 'e', 'l', 'l', 'o'};
  // The header promises more rows than the data holds.
  const Bytes shortData = testing_png::png(2, 64, kPixels, 2, 2);
  struct Case {
    const char* name;
    Bytes bytes;
    const char* error;  // what the text begins with
  };
  const Case cases[] = {
      {"empty", {}, "could not decode image: not a PNG or ICO picture"},
      {"text", text, "could not decode image: not a PNG or ICO picture"},
      {"another format", gif, "could not decode image: not a PNG or ICO picture"},
      {"only the signature", Bytes(good.begin(), good.begin() + 8), "could not decode image: "},
      {"truncated", truncated, "could not decode image: "},
      {"fewer rows than the header", shortData, "could not decode image: "},
  };
  for (const Case& c : cases) {
    auto image = decodeImage(c.bytes, checkImageDimensions);
    ASSERT_FALSE(image.ok()) << c.name;
    EXPECT_EQ(image.error().message.rfind(c.error, 0), 0u)
        << c.name << ": " << image.error().message;
  }
}

TEST(ImageDecoder, AsksAboutTheDimensionsBeforeDecoding) {
  // A header for 100000 x 100000 pixels over four pixels of data: refused by the size check,
  // never by running out of memory or data.
  const Bytes huge = testing_png::png(100000, 100000, kPixels, 2, 2);
  auto image = decodeImage(huge, checkImageDimensions);
  ASSERT_FALSE(image.ok());
  EXPECT_EQ(image.error().message, "image too large: 100000x100000 pixels, the limit is 33554432");

  std::vector<std::pair<std::uint64_t, std::uint64_t>> asked;
  auto refuse = [&](std::uint64_t w, std::uint64_t h) -> Result<void> {
    asked.emplace_back(w, h);
    return makeError("not today");
  };
  auto refused = decodeImage(testing_png::png(2, 2, kPixels), refuse);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().message, "not today");
  EXPECT_EQ(asked, (std::vector<std::pair<std::uint64_t, std::uint64_t>>{{2, 2}}));

  // Of an icon, the size of the picture chosen, from its own header: a bitmap claiming
  // 100000 x 100000 over four pixels, a PNG likewise.
  const std::vector<IconPicture> claims[] = {
      {{2, iconBitmap(2, kPixels)}, {0, iconBitmap(2, kPixels, 100000)}},
      {{2, iconBitmap(2, kPixels)}, {0, testing_png::png(100000, 100000, kPixels, 2, 2)}},
  };
  for (const auto& pictures : claims) {
    asked.clear();
    auto icon = decodeImage(testing_png::icoOf(pictures), refuse);
    ASSERT_FALSE(icon.ok());
    EXPECT_EQ(icon.error().message, "not today");
    EXPECT_EQ(asked, (std::vector<std::pair<std::uint64_t, std::uint64_t>>{{100000, 100000}}));
  }
}

TEST(ImageData, ChecksDimensionsAndByteCount) {
  EXPECT_TRUE(makeImage(2, 2, kPixels).ok());
  EXPECT_EQ(makeImage(2, 3, kPixels).error().message,
            "image data is 16 bytes, a 2x3 RGBA image needs 24");
  EXPECT_EQ(makeImage(0, 3, {}).error().message, "image is empty");
  EXPECT_TRUE(checkImageDimensions(8192, 4096).ok());
  EXPECT_FALSE(checkImageDimensions(8192, 4097).ok());
  // Sides whose product would overflow 64 bits are refused, not wrapped.
  EXPECT_EQ(checkImageDimensions(1ull << 40, 1ull << 40).error().message,
            "image too large: 1099511627776x1099511627776 pixels, the limit is 33554432");
}

}  // namespace
}  // namespace corvane
