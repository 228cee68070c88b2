/*
 * Turns a window's four icons into journal data, asking the window by message and its class by
 * attribute. Each handle goes through describeIcon, which fetches the icon's bitmaps, converts
 * them to hex and deletes them. A missing icon is recorded as null.
 */
#include "window_icons.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace corvane::standin {
namespace {

std::string hexOf(const std::vector<std::uint8_t>& bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string text;
  text.reserve(bytes.size() * 2);
  for (std::uint8_t byte : bytes) {
    text += digits[byte >> 4];
    text += digits[byte & 0x0F];
  }
  return text;
}

// A bitmap's pixels as 32-bit top-down rows, in the system's blue, green, red, alpha order.
std::vector<std::uint8_t> pixelsOf(HBITMAP bitmap, LONG width, LONG height) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  // A negative height asks for rows from the top; a positive one would deliver them bottom up.
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  // At 32 bits a pixel, rows need no padding, so the size is exactly width * height * 4.
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 4);
  HDC screen = GetDC(nullptr);
  const int rows =
      GetDIBits(screen, bitmap, 0, static_cast<UINT>(height), pixels.data(), &info, DIB_RGB_COLORS);
  ReleaseDC(nullptr, screen);
  // A partial copy is discarded, so the journal shows empty pixels instead of a half-filled
  // picture.
  if (rows != height) pixels.clear();
  return pixels;
}

// The mask's bits, one per pixel, in rows padded to 16 bits as the bitmap stores them.
std::vector<std::uint8_t> maskOf(HBITMAP bitmap, LONG width, LONG height) {
  // A width of 20 gives (20 + 15) / 16 * 2 = 4 bytes a row.
  std::vector<std::uint8_t> bits(static_cast<std::size_t>((width + 15) / 16 * 2) * height);
  if (GetBitmapBits(bitmap, static_cast<LONG>(bits.size()), bits.data()) !=
      static_cast<LONG>(bits.size()))
    bits.clear();
  return bits;
}

Event describeIcon(HICON icon) {
  if (icon == nullptr) return nullptr;
  ICONINFO info{};
  if (!GetIconInfo(icon, &info)) return {{"error", GetLastError()}};
  Event description = Event::object();
  BITMAP colour{};
  if (info.hbmColor && GetObjectW(info.hbmColor, sizeof colour, &colour)) {
    description["width"] = colour.bmWidth;
    description["height"] = colour.bmHeight;
    description["bitsPerPixel"] = colour.bmBitsPixel;
    std::vector<std::uint8_t> pixels = pixelsOf(info.hbmColor, colour.bmWidth, colour.bmHeight);
    // Swaps blue and red to turn BGRA into RGBA. Writing the bound as at + 3 keeps it correct for
    // an empty buffer, where subtracting from the size would wrap.
    for (std::size_t at = 0; at + 3 < pixels.size(); at += 4) std::swap(pixels[at], pixels[at + 2]);
    description["pixels"] = hexOf(pixels);
    description["mask"] = hexOf(maskOf(info.hbmMask, colour.bmWidth, colour.bmHeight));
  } else {
    description["colour"] = false;  // a monochrome icon: only the mask, twice as high
  }
  // GetIconInfo makes new bitmaps that the caller must delete, on either branch. The icon itself
  // still belongs to the window or class and must not be destroyed.
  if (info.hbmColor) DeleteObject(info.hbmColor);
  if (info.hbmMask) DeleteObject(info.hbmMask);
  return description;
}

HICON askIcon(HWND window, WPARAM which) {
  // SendMessageW waits for the window's own procedure to answer, so a window on a stuck thread
  // blocks this call.
  return reinterpret_cast<HICON>(SendMessageW(window, WM_GETICON, which, 0));
}

}  // namespace

Event describeWindowIcons(HWND window) {
  return {
      {"small", describeIcon(askIcon(window, ICON_SMALL))},
      {"big", describeIcon(askIcon(window, ICON_BIG))},
      {"classIcon", describeIcon(reinterpret_cast<HICON>(GetClassLongPtrW(window, GCLP_HICON)))},
      {"classSmallIcon",
       describeIcon(reinterpret_cast<HICON>(GetClassLongPtrW(window, GCLP_HICONSM)))}};
}

}  // namespace corvane::standin
