#include "menu_shortcuts.hpp"

#include <algorithm>
#include <cmath>

namespace corvane {
namespace {

bool holdsItems(const MenuEntry& entry) {
  return entry.kind == MenuKind::Menu || entry.kind == MenuKind::Submenu;
}

}  // namespace

bool acceleratorMatches(const Accelerator& accelerator, const KeyPress& press) {
  if (accelerator.key.empty()) return false;
  if (accelerator.key == press.key) return accelerator.modifiers == press.modifiers;
  // A produced name equal to the key (Shift+S reported as "S") never gets here, so it cannot drop
  // the Shift and make Ctrl+S answer Ctrl+Shift+S.
  if (press.produced.empty() || accelerator.key != press.produced) return false;
  // Pages write "Ctrl+Plus" for the plus sign whatever keys type it; where typing it takes Shift,
  // that Shift belongs to the sign, not to the shortcut.
  return accelerator.modifiers == press.modifiers ||
         accelerator.modifiers == (press.modifiers & ~unsigned{kModShift});
}

std::optional<ResourceId> matchShortcut(const std::vector<MenuEntry>& bar, const KeyPress& press) {
  const MenuEntry* entry = findShortcut(bar, press);
  return entry ? std::optional<ResourceId>(entry->rid) : std::nullopt;
}

const MenuEntry* findShortcut(const std::vector<MenuEntry>& entries, const KeyPress& press) {
  for (const MenuEntry& entry : entries) {
    // A disabled menu cannot be opened, so nothing under it can be chosen by key either.
    if (!entry.enabled || entry.separator) continue;
    // A menu or submenu opens rather than reports, so its own accelerator is no shortcut.
    if (holdsItems(entry)) {
      if (const MenuEntry* found = findShortcut(entry.items, press)) return found;
      continue;
    }
    if (entry.accelerator && acceleratorMatches(*entry.accelerator, press)) return &entry;
  }
  return nullptr;
}

IconFit fitIcon(std::uint32_t width, std::uint32_t height, std::uint32_t box) {
  if (width == 0 || height == 0 || box == 0) return {};
  const std::uint32_t longest = std::max(width, height);
  if (longest <= box) return {width, height};
  // The same arithmetic the native menus used before, so pictures keep the sizes they had.
  const double shrink = static_cast<double>(box) / longest;
  const auto scaled = [shrink](std::uint32_t side) {
    return static_cast<std::uint32_t>(std::max(1.0, std::round(side * shrink)));
  };
  return {scaled(width), scaled(height)};
}

ImageData fitIconPixels(const ImageData& image, std::uint32_t box) {
  if (image.rgba.size() != std::size_t{image.width} * image.height * 4) return {};
  const IconFit fit = fitIcon(image.width, image.height, box);
  if (fit.width == image.width && fit.height == image.height) return image;
  ImageData fitted{fit.width, fit.height,
                   std::vector<std::uint8_t>(std::size_t{fit.width} * fit.height * 4)};
  std::uint8_t* out = fitted.rgba.data();
  for (std::uint32_t y = 0; y < fit.height; ++y) {
    const std::size_t top = std::size_t{y} * image.height / fit.height;
    const std::size_t bottom = std::max(top + 1, std::size_t{y + 1} * image.height / fit.height);
    for (std::uint32_t x = 0; x < fit.width; ++x, out += 4) {
      const std::size_t left = std::size_t{x} * image.width / fit.width;
      const std::size_t right = std::max(left + 1, std::size_t{x + 1} * image.width / fit.width);
      std::uint64_t colour[3] = {0, 0, 0};
      std::uint64_t alpha = 0;
      for (std::size_t sy = top; sy < bottom; ++sy) {
        const std::uint8_t* in = image.rgba.data() + (sy * image.width + left) * 4;
        for (std::size_t sx = left; sx < right; ++sx, in += 4) {
          for (int c = 0; c < 3; ++c) colour[c] += std::uint64_t{in[c]} * in[3];
          alpha += in[3];
        }
      }
      const std::uint64_t count = (bottom - top) * (right - left);
      for (int c = 0; c < 3; ++c)
        out[c] = alpha == 0 ? 0 : static_cast<std::uint8_t>((colour[c] + alpha / 2) / alpha);
      out[3] = static_cast<std::uint8_t>((alpha + count / 2) / count);
    }
  }
  return fitted;
}

}  // namespace corvane
