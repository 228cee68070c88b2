// Pop-up menus and menu bars from the shell's snapshots: items, check marks, icons and
// accelerator texts; the chosen item reported back as its entry's resource id.
#include "platform/win32/win32_menu.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "os/wide_text.hpp"
#include "platform/win32/win32_backend.hpp"
#include "platform/win32/wv2_runtime/system_export.hpp"

namespace corvane {
namespace {

// Menu commands reach the window as the low word of WM_COMMAND's wParam; 0 means none.
constexpr std::size_t kMaxCommands = 0xFFFF;

Error menuRefused(const char* what) {
  return makeError(std::string("the menu could not be created: ") + what + " (error " +
                   std::to_string(GetLastError()) + ")");
}

// "&" marks the next letter as the item's mnemonic in a menu; a page's text shows it as it is.
// The accelerator goes after a tab, which the menu shows right-aligned.
std::wstring itemText(const MenuEntry& entry) {
  std::wstring text;
  for (wchar_t c : widen(entry.text)) {
    if (c == L'&') text += L'&';
    text += c;
  }
  if (entry.accelerator) text += L'\t' + widen(entry.accelerator->label());
  return text;
}

UINT smallIconSize(UINT dpi) {
  using GetMetricsForDpiFn = int(WINAPI*)(int, UINT);
  static const auto getMetricsForDpi =
      systemExport<GetMetricsForDpiFn>(L"user32.dll", "GetSystemMetricsForDpi");
  // Without the per-DPI call the system's own metric is the best there is.
  const int size =
      getMetricsForDpi ? getMetricsForDpi(SM_CXSMICON, dpi) : GetSystemMetrics(SM_CXSMICON);
  return size > 0 ? static_cast<UINT>(size) : 16;
}

// A menu draws an item's bitmap with its alpha when the bitmap is a 32-bit DIB section with the
// colours premultiplied. Larger pictures are shrunk to the small icon size (averaging each
// block of pixels, so that thin lines fade rather than vanish).
Bitmap menuBitmap(const ImageData& image, UINT dpi) {
  if (image.width == 0 || image.height == 0 ||
      image.rgba.size() != std::size_t{image.width} * image.height * 4)
    return nullptr;
  const IconFit fit = fitIcon(image.width, image.height, smallIconSize(dpi));
  const UINT width = fit.width;
  const UINT height = fit.height;

  // Rows from the top, as the image's.
  std::uint8_t* out = nullptr;
  Bitmap bitmap = topDownBitmap(width, height, out);
  if (!bitmap) return bitmap;

  for (UINT y = 0; y < height; ++y) {
    const std::size_t top = std::size_t{y} * image.height / height;
    const std::size_t bottom = std::max(top + 1, std::size_t{y + 1} * image.height / height);
    for (UINT x = 0; x < width; ++x, out += 4) {
      const std::size_t left = std::size_t{x} * image.width / width;
      const std::size_t right = std::max(left + 1, std::size_t{x + 1} * image.width / width);
      std::uint64_t red = 0, green = 0, blue = 0, alpha = 0;
      for (std::size_t sy = top; sy < bottom; ++sy) {
        const std::uint8_t* in = image.rgba.data() + (sy * image.width + left) * 4;
        for (std::size_t sx = left; sx < right; ++sx, in += 4) {
          red += in[0] * in[3];
          green += in[1] * in[3];
          blue += in[2] * in[3];
          alpha += in[3];
        }
      }
      const std::uint64_t count = (bottom - top) * (right - left);
      out[0] = static_cast<std::uint8_t>((blue / 255 + count / 2) / count);
      out[1] = static_cast<std::uint8_t>((green / 255 + count / 2) / count);
      out[2] = static_cast<std::uint8_t>((red / 255 + count / 2) / count);
      out[3] = static_cast<std::uint8_t>((alpha + count / 2) / count);
    }
  }
  return bitmap;
}

int toPixel(double value) {
  constexpr double kLimit = std::numeric_limits<int>::max() / 2;
  if (!std::isfinite(value)) return 0;
  return static_cast<int>(std::lround(std::clamp(value, -kLimit, kLimit)));
}

// Where the menu's corner goes on the screen: the pointer, or the page's point in CSS pixels
// scaled to the window's DPI. The web view fills the client area, so its origin is the client's.
POINT popupPoint(HWND window, const MenuPlacement& at) {
  POINT point{0, 0};
  if (at.x && at.y) {
    const double scale = static_cast<double>(dpiOfWindow(window)) / USER_DEFAULT_SCREEN_DPI;
    point = {toPixel(*at.x * scale), toPixel(*at.y * scale)};
    ClientToScreen(window, &point);
  } else if (!GetCursorPos(&point)) {
    ClientToScreen(window, &point);
  }
  return point;
}

// Runs the menu's own modal loop until the user chooses or dismisses it. The window, its state
// or the whole shell may be gone when it returns.
void trackPopup(const std::weak_ptr<Win32WindowState>& weak, const NativeMenu& menu,
                const MenuPlacement& at, const MenuActivated& activated) {
  HWND window = nullptr;
  if (auto state = weak.lock()) window = state->window;
  if (!window || !IsWindow(window)) return;
  const POINT point = popupPoint(window, at);
  // A menu whose owner is not the foreground window does not close when the user clicks
  // elsewhere.
  SetForegroundWindow(window);
  const UINT command = static_cast<UINT>(TrackPopupMenuEx(
      menu.handle(), TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTBUTTON | TPM_LEFTALIGN | TPM_TOPALIGN,
      point.x, point.y, window, nullptr));
  if (command == 0) return;
  auto state = weak.lock();
  if (!state || state->window != window) return;
  if (auto entry = menu.entryOf(command)) activated(*entry);
}

}  // namespace

Result<std::unique_ptr<NativeMenu>> NativeMenu::build(const std::vector<MenuEntry>& entries,
                                                      Form form, UINT dpi) {
  std::unique_ptr<NativeMenu> made(new NativeMenu());
  made->menu_ = form == Form::MenuBar ? CreateMenu() : CreatePopupMenu();
  if (!made->menu_) return menuRefused("CreateMenu failed");
  if (auto appended = made->append(made->menu_, entries, dpi); !appended) return appended.error();
  return made;
}

NativeMenu::~NativeMenu() {
  // Submenus go with the menu that holds them; the bitmaps only after the menu that shows them.
  if (menu_) DestroyMenu(menu_);
}

std::optional<ResourceId> NativeMenu::entryOf(UINT command) const {
  if (command == 0 || command > commands_.size()) return std::nullopt;
  return commands_[command - 1];
}

Result<void> NativeMenu::append(HMENU menu, const std::vector<MenuEntry>& entries, UINT dpi) {
  for (const MenuEntry& entry : entries) {
    if (entry.separator) {
      if (!AppendMenuW(menu, MF_SEPARATOR, 0, nullptr)) return menuRefused("AppendMenuW failed");
      continue;
    }
    const std::wstring text = itemText(entry);
    UINT flags = MF_STRING | (entry.enabled ? MF_ENABLED : MF_GRAYED);
    if (entry.kind == MenuKind::Submenu || entry.kind == MenuKind::Menu) {
      HMENU submenu = CreatePopupMenu();
      if (!submenu) return menuRefused("CreatePopupMenu failed");
      auto filled = append(submenu, entry.items, dpi);
      // Until it is appended, the submenu is ours to destroy.
      if (!filled ||
          !AppendMenuW(menu, flags | MF_POPUP, reinterpret_cast<UINT_PTR>(submenu), text.c_str())) {
        DestroyMenu(submenu);
        return filled ? menuRefused("AppendMenuW failed") : filled.error();
      }
      continue;
    }
    if (commands_.size() >= kMaxCommands)
      return makeError("the menu could not be created: it has more than 65535 items");
    commands_.push_back(entry.rid);
    const auto command = static_cast<UINT_PTR>(commands_.size());
    if (entry.kind == MenuKind::Check && entry.checked) flags |= MF_CHECKED;
    if (!AppendMenuW(menu, flags, command, text.c_str())) return menuRefused("AppendMenuW failed");
    if (entry.kind == MenuKind::Icon && entry.icon) {
      Bitmap bitmap = menuBitmap(*entry.icon, dpi);
      if (!bitmap) return menuRefused("CreateDIBSection failed");
      MENUITEMINFOW item{};
      item.cbSize = sizeof item;
      item.fMask = MIIM_BITMAP;
      item.hbmpItem = bitmap.get();
      bitmaps_.push_back(std::move(bitmap));
      if (!SetMenuItemInfoW(menu, static_cast<UINT>(command), FALSE, &item))
        return menuRefused("SetMenuItemInfoW failed");
    }
  }
  return {};
}

Result<void> Win32Backend::doPopupMenu(BackendWindow& window, std::vector<MenuEntry> entries,
                                       MenuPlacement at, MenuActivated activated) {
  const auto state = findWindow<Win32WindowState>(window.label);
  if (!state || !state->window) return windowNotFound(window.label);
  auto menu = NativeMenu::build(entries, NativeMenu::Form::PopUp, dpiOfWindow(state->window));
  if (!menu) return menu.error();
  // The menu's modal loop must not run inside the caller (a bridge callback): a later turn of
  // the loop shows it.
  postToUi([weak = std::weak_ptr<Win32WindowState>(state),
            menu = std::shared_ptr<NativeMenu>(std::move(*menu)), at,
            activated = std::move(activated)] { trackPopup(weak, *menu, at, activated); });
  return {};
}

Result<void> Win32Backend::doSetWindowMenu(BackendWindow& window) {
  Win32WindowState* state = &win32Window(window);
  if (!state->window) return windowNotFound(window.label);
  std::unique_ptr<NativeMenu> bar;
  if (window.menuBar) {
    auto built =
        NativeMenu::build(*window.menuBar, NativeMenu::Form::MenuBar, dpiOfWindow(state->window));
    if (!built) return built.error();
    bar = std::move(*built);
  }
  if (!SetMenu(state->window, bar ? bar->handle() : nullptr))
    return makeError("the window menu could not be set (error " + std::to_string(GetLastError()) +
                     ")");
  // The old bar is no longer the window's, so it is destroyed here with its bitmaps.
  state->nativeMenuBar = std::move(bar);
  DrawMenuBar(state->window);
  // The bar takes its height from the client area, which the web view fills.
  fitWebViewToWindow(*state);
  return {};
}

void menuBarCommand(Win32WindowState& state, UINT command) {
  if (!state.nativeMenuBar) return;
  const auto entry = state.nativeMenuBar->entryOf(command);
  // A copy: the callback may give the window a new menu, and with it a new callback.
  const MenuActivated activated = state.menuBarActivated;
  if (entry && activated) activated(*entry);
}

}  // namespace corvane
