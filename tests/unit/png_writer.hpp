#pragma once
// Writes small PNG and ICO files for decoder tests: stored (uncompressed) deflate blocks, so the
// bytes are easy to cut short or to give dimensions the pixels do not have.

#include <cstdint>
#include <string>
#include <vector>

namespace corvane::testing_png {

using Bytes = std::vector<std::uint8_t>;

inline std::uint32_t crc32(const Bytes& data, std::size_t from = 0) {
  std::uint32_t crc = 0xffffffffu;
  for (std::size_t i = from; i < data.size(); ++i) {
    crc ^= data[i];
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

inline void put32(Bytes& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(std::uint8_t(value >> shift));
}

inline void chunk(Bytes& out, const char* type, const Bytes& data) {
  put32(out, std::uint32_t(data.size()));
  Bytes body(type, type + 4);
  body.insert(body.end(), data.begin(), data.end());
  out.insert(out.end(), body.begin(), body.end());
  put32(out, crc32(body));
}

// A zlib stream of stored blocks.
inline Bytes zlibStored(const Bytes& raw) {
  Bytes out = {0x78, 0x01};
  std::size_t at = 0;
  do {
    const std::size_t length = std::min<std::size_t>(raw.size() - at, 65535);
    const bool last = at + length == raw.size();
    out.push_back(last ? 1 : 0);
    out.push_back(std::uint8_t(length));
    out.push_back(std::uint8_t(length >> 8));
    out.push_back(std::uint8_t(~length));
    out.push_back(std::uint8_t(~length >> 8));
    out.insert(out.end(), raw.begin() + at, raw.begin() + at + length);
    at += length;
  } while (at < raw.size());
  std::uint32_t a = 1, b = 0;
  for (std::uint8_t byte : raw) {
    a = (a + byte) % 65521;
    b = (b + a) % 65521;
  }
  put32(out, (b << 16) | a);
  return out;
}

// An 8-bit PNG of 4 (RGBA) or 3 (RGB) samples per pixel. The header may claim other dimensions
// than the pixels have.
inline Bytes png(std::uint32_t width, std::uint32_t height, const Bytes& pixels,
                 std::uint32_t pixelWidth, std::uint32_t pixelHeight, std::uint32_t channels = 4) {
  Bytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  Bytes header;
  put32(header, width);
  put32(header, height);
  header.insert(header.end(), {8, std::uint8_t(channels == 4 ? 6 : 2), 0, 0, 0});
  chunk(out, "IHDR", header);
  Bytes raw;
  for (std::uint32_t y = 0; y < pixelHeight; ++y) {
    raw.push_back(0);  // no filter
    const auto row = pixels.begin() + std::ptrdiff_t(y) * pixelWidth * channels;
    raw.insert(raw.end(), row, row + std::ptrdiff_t(pixelWidth) * channels);
  }
  chunk(out, "IDAT", zlibStored(raw));
  chunk(out, "IEND", {});
  return out;
}

inline Bytes png(std::uint32_t width, std::uint32_t height, const Bytes& rgba) {
  return png(width, height, rgba, width, height);
}

inline void putLittle(Bytes& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(std::uint8_t(value >> (8 * i)));
}

// A square 32-bit device-independent bitmap as an icon stores it: header, colour rows bottom-up
// in BGRA, then the mask (every pixel shown). Its header may claim another side than it has.
inline Bytes iconBitmap(std::uint32_t side, const Bytes& rgba, std::uint32_t claimedSide = 0) {
  Bytes out;
  putLittle(out, 40, 4);
  putLittle(out, claimedSide ? claimedSide : side, 4);
  putLittle(out, (claimedSide ? claimedSide : side) * 2, 4);  // the colour rows and the mask's
  putLittle(out, 1, 2);
  putLittle(out, 32, 2);
  for (int i = 0; i < 6; ++i) putLittle(out, 0, 4);
  for (std::uint32_t row = side; row-- > 0;) {
    for (std::uint32_t x = 0; x < side; ++x) {
      const std::uint8_t* p = rgba.data() + (row * side + x) * 4;
      out.insert(out.end(), {p[2], p[1], p[0], p[3]});
    }
  }
  out.insert(out.end(), ((side + 31) / 32) * 4 * side, 0);
  return out;
}

// One picture of an icon: its bytes (a bitmap or a PNG) and the side its directory entry lists.
struct IconPicture {
  std::uint32_t listedSide;
  Bytes bytes;
  std::uint16_t bitCount = 32;
};

// An icon file whose directory lists the pictures in order, each stored once after it.
inline Bytes icoOf(const std::vector<IconPicture>& pictures) {
  Bytes out;
  putLittle(out, 0, 2);
  putLittle(out, 1, 2);
  putLittle(out, std::uint32_t(pictures.size()), 2);
  std::uint32_t offset = std::uint32_t(6 + 16 * pictures.size());
  for (const IconPicture& picture : pictures) {
    out.insert(out.end(),
               {std::uint8_t(picture.listedSide), std::uint8_t(picture.listedSide), 0, 0});
    putLittle(out, 1, 2);
    putLittle(out, picture.bitCount, 2);
    putLittle(out, std::uint32_t(picture.bytes.size()), 4);
    putLittle(out, offset, 4);
    offset += std::uint32_t(picture.bytes.size());
  }
  for (const IconPicture& picture : pictures)
    out.insert(out.end(), picture.bytes.begin(), picture.bytes.end());
  return out;
}

// An icon file of 32-bit device-independent bitmaps, square, one per side given with its RGBA.
inline Bytes ico(const std::vector<std::pair<std::uint32_t, Bytes>>& rgbaBySide) {
  std::vector<IconPicture> pictures;
  for (const auto& [side, rgba] : rgbaBySide) pictures.push_back({side, iconBitmap(side, rgba)});
  return icoOf(pictures);
}

}  // namespace corvane::testing_png
