/*
 * Looks a key press up in one fixed table and maps a mouse side button directly, without the
 * table. The list handed out by browserKeys is the one the lookup searches, so the two cannot
 * disagree.
 */
#include "shell/seam/browser_keys.hpp"

#include <array>

#include "resources/accelerator.hpp"

namespace corvane {
namespace {

constexpr std::array<BrowserKey, 7> kBrowserKeys{{
    {"Left", kModAlt, BrowserAction::Back},
    {"Right", kModAlt, BrowserAction::Forward},
    {"F5", 0, BrowserAction::Reload},
    {"R", kModControl, BrowserAction::Reload},
    {"R", kModControl | kModShift, BrowserAction::Reload},
    {"F", kModControl, BrowserAction::Find},
    {"P", kModControl, BrowserAction::Print},
}};

}  // namespace

std::span<const BrowserKey> browserKeys() { return kBrowserKeys; }

// Modifiers must be equal, not merely included: Ctrl+Shift+R matches through its own row, while
// Ctrl+Shift+F gives nothing.
std::optional<BrowserAction> browserActionOf(const KeyPress& press) {
  for (const BrowserKey& known : kBrowserKeys)
    if (press.key == known.key && press.modifiers == known.modifiers) return known.action;
  return std::nullopt;
}

BrowserAction browserActionOf(SideButton button) {
  return button == SideButton::First ? BrowserAction::Back : BrowserAction::Forward;
}

}  // namespace corvane
