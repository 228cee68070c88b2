// Pictures through the system's decoder, with the size check before any pixel is decoded.
#include "os/image_decoder.hpp"

#include <gtest/gtest.h>

#include "png_writer.hpp"
#include "resources/image_data.hpp"

namespace corvane {
namespace {

using testing_png::Bytes;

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
