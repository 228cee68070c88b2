#include "context/rgba_image.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace corvane {
namespace {

struct SizeCase {
  std::uint32_t width;
  std::uint32_t height;
  std::size_t bytes;
};

TEST(RgbaImage, AnImageWhoseBytesFillItsSizeIsAccepted) {
  for (const SizeCase& c : {SizeCase{32, 32, 4096}, SizeCase{3, 1, 12}, SizeCase{0, 0, 0}}) {
    const std::vector<std::uint8_t> pixels(c.bytes);
    requireWholeImage({c.width, c.height, pixels});  // returns: the test goes on
  }
}

TEST(RgbaImageDeathTest, AnyOtherByteCountEndsTheProgram) {
  // One byte short or over, three bytes per pixel, rows and columns swapped in the count, and a
  // size whose byte count overflows 32 bits (65536 x 16384 x 4 = 2^32, which wraps to 0).
  const SizeCase cases[] = {
      {32, 32, 4095}, {32, 32, 4097}, {32, 32, 3072}, {32, 2, 128 + 1}, {65536, 16384, 0}};
  for (const SizeCase& c : cases) {
    const std::vector<std::uint8_t> pixels(c.bytes);
    const RgbaImage image{c.width, c.height, pixels};
    EXPECT_DEATH(requireWholeImage(image), "RGBA image of " + std::to_string(c.width) + "x" +
                                               std::to_string(c.height) + " pixels holds " +
                                               std::to_string(c.bytes) + " bytes")
        << c.width << "x" << c.height << ", " << c.bytes << " bytes";
  }
}

}  // namespace
}  // namespace corvane
