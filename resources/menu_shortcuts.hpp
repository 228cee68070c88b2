#pragma once
// What both backends decide the same way about a window's menu bar: which item a key press
// activates, and how large an item's picture is drawn.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "resources/accelerator.hpp"
#include "resources/key_names.hpp"
#include "resources/menu_model.hpp"

namespace corvane {

// The entry of a window's menu bar that this key press activates: the first enabled item, in
// menu order (depth first), whose accelerator matches. Items inside a disabled menu or submenu,
// separators, and the accelerators of menus and submenus themselves never match. Nothing when
// no item claims the key.
std::optional<ResourceId> matchShortcut(const std::vector<MenuEntry>& bar, const KeyPress& press);
// The same entry itself (a pointer into `bar`); nullptr when no item claims the key.
const MenuEntry* findShortcut(const std::vector<MenuEntry>& bar, const KeyPress& press);

// Whether an accelerator matches a press: same key and the same modifiers; or, when the press
// has a `produced` key, the accelerator names that key with the same modifiers or with the
// same modifiers less the Shift that produced it (so "Ctrl+Plus" matches Ctrl+Shift+Equal).
bool acceleratorMatches(const Accelerator& accelerator, const KeyPress& press);

struct IconFit {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  bool operator==(const IconFit&) const = default;
};

// A picture's size shrunk (never grown) to fit a square box of `box` pixels, keeping its aspect,
// rounded to the nearest pixel (halves up) and at least 1; {0,0} for an empty picture or box 0.
IconFit fitIcon(std::uint32_t width, std::uint32_t height, std::uint32_t box);
// The picture's pixels at the size fitIcon gives it (a copy when that is its own size): each
// pixel the average of the block it stands for, so that thin lines fade rather than vanish, its
// colour weighted by alpha so that the colour under transparent pixels does not bleed in.
// Nothing (an empty image) for pixels that do not fill their size.
ImageData fitIconPixels(const ImageData& image, std::uint32_t box);

}  // namespace corvane
