#pragma once
// The keys and mouse buttons a browser gives its users, and what each does in a window: one
// table for both systems. The Windows engine acts on them itself (its browser keys, which the
// program leaves on); the Linux engine has none, so the GTK backend acts on the keys the page
// did not take for itself.

#include <optional>
#include <span>
#include <string_view>

#include "resources/key_names.hpp"

namespace corvane {

enum class BrowserAction { Back, Forward, Reload, Find, Print };

struct BrowserKey {
  std::string_view key;  // a canonical key name
  unsigned modifiers;    // exactly these held
  BrowserAction action;
};

// Alt+Left and Alt+Right go back and forward, F5 and Ctrl+R (with or without Shift) reload,
// Ctrl+F finds in the page, Ctrl+P prints.
std::span<const BrowserKey> browserKeys();

// What the press does; nothing for any other key or other modifiers held.
std::optional<BrowserAction> browserActionOf(const KeyPress& press);

// The mouse's side buttons: the first (the thumb's rear one) goes back, the second forward.
// X numbers them 8 and 9, Windows XBUTTON1 and XBUTTON2.
enum class SideButton { First, Second };
BrowserAction browserActionOf(SideButton button);

}  // namespace corvane
