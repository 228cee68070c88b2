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

// An 8-bit RGBA PNG. The header may claim other dimensions than the pixels have.
inline Bytes png(std::uint32_t width, std::uint32_t height, const Bytes& rgba,
                 std::uint32_t pixelWidth, std::uint32_t pixelHeight) {
  Bytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  Bytes header;
  put32(header, width);
  put32(header, height);
  header.insert(header.end(), {8, 6, 0, 0, 0});
  chunk(out, "IHDR", header);
  Bytes raw;
  for (std::uint32_t y = 0; y < pixelHeight; ++y) {
    raw.push_back(0);  // no filter
    const auto row = rgba.begin() + std::ptrdiff_t(y) * pixelWidth * 4;
    raw.insert(raw.end(), row, row + std::ptrdiff_t(pixelWidth) * 4);
  }
  chunk(out, "IDAT", zlibStored(raw));
  chunk(out, "IEND", {});
  return out;
}

inline Bytes png(std::uint32_t width, std::uint32_t height, const Bytes& rgba) {
  return png(width, height, rgba, width, height);
}

// An icon file of 32-bit device-independent bitmaps, square, one per side given with its RGBA.
inline Bytes ico(const std::vector<std::pair<std::uint32_t, Bytes>>& rgbaBySide) {
  Bytes out;
  auto le16 = [&](std::uint32_t v) {
    for (int i = 0; i < 2; ++i) out.push_back(std::uint8_t(v >> (8 * i)));
  };
  auto le32 = [&](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(std::uint8_t(v >> (8 * i)));
  };
  le16(0);
  le16(1);
  le16(std::uint32_t(rgbaBySide.size()));
  auto bitmapBytes = [](std::uint32_t side) {
    const std::uint32_t maskRow = ((side + 31) / 32) * 4;
    return 40 + side * side * 4 + maskRow * side;
  };
  std::uint32_t offset = std::uint32_t(6 + 16 * rgbaBySide.size());
  for (const auto& [side, rgba] : rgbaBySide) {
    out.insert(out.end(), {std::uint8_t(side), std::uint8_t(side), 0, 0});
    le16(1);
    le16(32);
    le32(bitmapBytes(side));
    le32(offset);
    offset += bitmapBytes(side);
  }
  for (const auto& [side, rgba] : rgbaBySide) {
    le32(40);
    le32(side);
    le32(side * 2);  // the colour rows and the mask's
    le16(1);
    le16(32);
    for (int i = 0; i < 6; ++i) le32(0);
    for (std::uint32_t row = side; row-- > 0;) {  // bottom-up, BGRA
      for (std::uint32_t x = 0; x < side; ++x) {
        const std::uint8_t* p = rgba.data() + (row * side + x) * 4;
        out.insert(out.end(), {p[2], p[1], p[0], p[3]});
      }
    }
    out.insert(out.end(), ((side + 31) / 32) * 4 * side, 0);  // every pixel shown
  }
  return out;
}

}  // namespace corvane::testing_png
