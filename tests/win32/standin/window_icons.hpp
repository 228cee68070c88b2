#pragma once
// What a window shows as its icons, as the journal records it: the icons WM_GETICON answers for
// ICON_SMALL and ICON_BIG, and the window class's own, each with its size, its colour pixels
// (RGBA, row by row from the top) and its transparency mask, in hex.

#include "journal.hpp"

namespace corvane::standin {

Event describeWindowIcons(HWND window);

}  // namespace corvane::standin
