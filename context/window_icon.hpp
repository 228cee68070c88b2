#pragma once
// The product's window icon: the first image (32x32) of icons/icon.ico, decoded at build time
// into constant data of the program (cmake/decode_window_icon.py writes the definition).

#include "context/rgba_image.hpp"

namespace corvane {

// Refers to the constant pixels; nothing is copied or decoded at run time.
RgbaImage corvaneWindowIcon();

}  // namespace corvane
