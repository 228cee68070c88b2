#pragma once
// Bitmaps the backend makes for menu items and window icons.

// <windows.h> must come first: the other system headers build on its types.
#include <windows.h>

#include <cstdint>
#include <memory>
#include <type_traits>

namespace corvane {

struct DeleteBitmap {
  void operator()(HBITMAP bitmap) const { DeleteObject(bitmap); }
};
using Bitmap = std::unique_ptr<std::remove_pointer_t<HBITMAP>, DeleteBitmap>;

// 32 bits per pixel (blue, green, red, alpha), rows from the top. `bits` receives the pixels;
// empty when the system refuses.
inline Bitmap topDownBitmap(UINT width, UINT height, std::uint8_t*& bits) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = static_cast<LONG>(width);
  info.bmiHeader.biHeight = -static_cast<LONG>(height);
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* pixels = nullptr;
  Bitmap bitmap(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &pixels, nullptr, 0));
  bits = static_cast<std::uint8_t*>(pixels);
  return bitmap;
}

}  // namespace corvane
