/*
 * Tells PNG from ICO by the leading bytes alone, so a match does not mean the rest can be decoded.
 */
#include <algorithm>
#include <array>

#include "image_decoder.hpp"

namespace corvane {

std::optional<ImageFormat> sniffImageFormat(std::span<const std::uint8_t> bytes) {
  constexpr std::array<std::uint8_t, 8> kPng = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  // An icon directory: reserved 0, type 1 (icon), then a nonzero count.
  constexpr std::array<std::uint8_t, 4> kIco = {0, 0, 1, 0};
  auto startsWith = [&](const auto& magic) {
    return bytes.size() >= magic.size() && std::equal(magic.begin(), magic.end(), bytes.begin());
  };
  if (startsWith(kPng)) return ImageFormat::Png;
  // Six bytes are the whole icon header; either count byte may be the nonzero one.
  if (startsWith(kIco) && bytes.size() >= 6 && (bytes[4] | bytes[5]) != 0) return ImageFormat::Ico;
  return std::nullopt;
}

}  // namespace corvane
