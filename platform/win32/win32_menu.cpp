// Pop-up menus and menu bars from the shell's snapshots: items, check marks, icons and
// accelerator texts; the chosen item reported back as its entry's resource id.
#include "platform/win32/win32_menu.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "os/system_export_win32.hpp"
#include "os/wide_text.hpp"
#include "platform/win32/win32_backend.hpp"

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
// colours premultiplied. The shell fits an icon to the small icon size when the page sets it;
// only a window whose DPI changed since needs it fitted again here.
Bitmap menuBitmap(const ImageData& image, UINT dpi) {
  ImageData refitted;
  const ImageData* shown = &image;
  const UINT size = smallIconSize(dpi);
  if (fitIcon(image.width, image.height, size) != IconFit{image.width, image.height}) {
    refitted = fitIconPixels(image, size);
    shown = &refitted;
  }
  if (shown->width == 0 || shown->height == 0 ||
      shown->rgba.size() != std::size_t{shown->width} * shown->height * 4)
    return nullptr;

  // Rows from the top, as the image's.
  std::uint8_t* out = nullptr;
  Bitmap bitmap = topDownBitmap(shown->width, shown->height, out);
  if (!bitmap) return bitmap;
  for (std::size_t at = 0; at < shown->rgba.size(); at += 4, out += 4) {
    const std::uint8_t* in = shown->rgba.data() + at;
    out[0] = static_cast<std::uint8_t>((in[2] * in[3] + 127) / 255);
    out[1] = static_cast<std::uint8_t>((in[1] * in[3] + 127) / 255);
    out[2] = static_cast<std::uint8_t>((in[0] * in[3] + 127) / 255);
    out[3] = in[3];
  }
  return bitmap;
}

// The state an entry's item shows.
UINT itemState(const MenuEntry& entry) {
  UINT state = entry.enabled ? MFS_ENABLED : MFS_GRAYED;
  if (entry.kind == MenuKind::Check && entry.checked) state |= MFS_CHECKED;
  return state;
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
  if (auto inserted = made->insert(made->menu_, 0, entries, dpi); !inserted)
    return inserted.error();
  return made;
}

NativeMenu::~NativeMenu() {
  // Submenus go with the menu that holds them; the bitmaps only after the menu that shows them.
  if (menu_) DestroyMenu(menu_);
}

std::optional<ResourceId> NativeMenu::entryOf(UINT command) const {
  if (command == 0 || command > commands_.size() || commands_[command - 1] == 0)
    return std::nullopt;
  return commands_[command - 1];
}

Result<UINT> NativeMenu::newCommand(ResourceId entry) {
  if (!freeCommands_.empty()) {
    const UINT command = freeCommands_.back();
    freeCommands_.pop_back();
    commands_[command - 1] = entry;
    return command;
  }
  if (commands_.size() >= kMaxCommands)
    return makeError("the menu could not be created: it has more than 65535 items");
  commands_.push_back(entry);
  return static_cast<UINT>(commands_.size());
}

void NativeMenu::release(HMENU menu, UINT position, std::vector<Bitmap>& bitmaps) {
  if (HMENU submenu = GetSubMenu(menu, static_cast<int>(position))) {
    for (int at = GetMenuItemCount(submenu); at-- > 0;)
      release(submenu, static_cast<UINT>(at), bitmaps);
    return;
  }
  const UINT command = GetMenuItemID(menu, static_cast<int>(position));
  if (command == 0 || command == static_cast<UINT>(-1) || command > commands_.size()) return;
  commands_[command - 1] = 0;
  freeCommands_.push_back(command);
  if (auto found = bitmaps_.find(command); found != bitmaps_.end()) {
    bitmaps.push_back(std::move(found->second));
    bitmaps_.erase(found);
  }
}

Result<void> NativeMenu::setIcon(HMENU menu, UINT command, const MenuEntry& entry, UINT dpi) {
  Bitmap bitmap;
  if (entry.icon) {
    bitmap = menuBitmap(*entry.icon, dpi);
    if (!bitmap) return menuRefused("CreateDIBSection failed");
  }
  MENUITEMINFOW item{};
  item.cbSize = sizeof item;
  item.fMask = MIIM_BITMAP;
  item.hbmpItem = bitmap.get();
  if (!SetMenuItemInfoW(menu, command, FALSE, &item)) return menuRefused("SetMenuItemInfoW failed");
  // The bitmap the item showed before goes only now that it shows another.
  if (bitmap)
    bitmaps_[command] = std::move(bitmap);
  else
    bitmaps_.erase(command);
  return {};
}

Result<void> NativeMenu::insert(HMENU menu, UINT position, const std::vector<MenuEntry>& entries,
                                UINT dpi) {
  for (const MenuEntry& entry : entries) {
    const UINT at = position++;
    if (entry.separator) {
      if (!InsertMenuW(menu, at, MF_BYPOSITION | MF_SEPARATOR, 0, nullptr))
        return menuRefused("InsertMenuW failed");
      continue;
    }
    const std::wstring text = itemText(entry);
    UINT flags = MF_BYPOSITION | MF_STRING | (entry.enabled ? MF_ENABLED : MF_GRAYED);
    if (entry.kind == MenuKind::Submenu || entry.kind == MenuKind::Menu) {
      HMENU submenu = CreatePopupMenu();
      if (!submenu) return menuRefused("CreatePopupMenu failed");
      auto filled = insert(submenu, 0, entry.items, dpi);
      // Until it is inserted, the submenu is ours to destroy.
      if (!filled || !InsertMenuW(menu, at, flags | MF_POPUP, reinterpret_cast<UINT_PTR>(submenu),
                                  text.c_str())) {
        DestroyMenu(submenu);
        return filled ? menuRefused("InsertMenuW failed") : filled.error();
      }
      continue;
    }
    auto command = newCommand(entry.rid);
    if (!command) return command.error();
    if (entry.kind == MenuKind::Check && entry.checked) flags |= MF_CHECKED;
    if (!InsertMenuW(menu, at, flags, *command, text.c_str()))
      return menuRefused("InsertMenuW failed");
    if (entry.kind == MenuKind::Icon && entry.icon)
      if (auto shown = setIcon(menu, *command, entry, dpi); !shown) return shown;
  }
  return {};
}

// The text, state and icon of the item at `position` become the entry's; a submenu keeps its
// items, any item its command id.
Result<void> NativeMenu::change(HMENU menu, UINT position, const MenuEntry& entry, UINT dpi) {
  // A separator shows nothing the page can change.
  if (entry.separator) return {};
  const std::wstring text = itemText(entry);
  MENUITEMINFOW item{};
  item.cbSize = sizeof item;
  item.fMask = MIIM_STRING | MIIM_STATE;
  item.dwTypeData = const_cast<wchar_t*>(text.c_str());
  item.fState = itemState(entry);
  if (!SetMenuItemInfoW(menu, position, TRUE, &item)) return menuRefused("SetMenuItemInfoW failed");
  if (entry.kind != MenuKind::Icon) return {};
  return setIcon(menu, GetMenuItemID(menu, static_cast<int>(position)), entry, dpi);
}

Result<void> NativeMenu::apply(const MenuBarUpdate& update, UINT dpi) {
  HMENU menu = menu_;
  for (std::size_t position : update.menu)
    if (!menu || !(menu = GetSubMenu(menu, static_cast<int>(position))))
      return makeError("the native menu bar has no such menu");
  const int count = GetMenuItemCount(menu);
  const auto position = static_cast<UINT>(update.position);
  if (count < 0 || position > static_cast<UINT>(count) ||
      (update.kind != MenuBarUpdate::Kind::Insert && position == static_cast<UINT>(count)))
    return makeError("the native menu bar has no such item");
  switch (update.kind) {
    case MenuBarUpdate::Kind::Insert:
      return insert(menu, position, update.entries, dpi);
    case MenuBarUpdate::Kind::Remove: {
      // The bitmaps go after the item that shows them, which takes its submenus with it.
      std::vector<Bitmap> shown;
      release(menu, position, shown);
      if (!DeleteMenu(menu, position, MF_BYPOSITION)) return menuRefused("DeleteMenu failed");
      return {};
    }
    case MenuBarUpdate::Kind::Change:
      return change(menu, position, update.entries.front(), dpi);
  }
  return {};
}

Result<void> Win32Backend::doPopupMenu(const std::shared_ptr<BackendWindow>& window,
                                       std::vector<MenuEntry> entries, MenuPlacement at,
                                       MenuActivated activated) {
  const auto state = win32Window(window);
  if (!state->window) return windowNotFound(window->label);
  auto menu = NativeMenu::build(entries, NativeMenu::Form::PopUp, dpiOfWindow(state->window));
  if (!menu) return menu.error();
  // The menu's modal loop must not run inside the caller (a bridge callback): a later turn of
  // the loop shows it.
  postToUi([weak = std::weak_ptr<Win32WindowState>(state),
            menu = std::shared_ptr<NativeMenu>(std::move(*menu)), at,
            activated = std::move(activated)] { trackPopup(weak, *menu, at, activated); });
  return {};
}

Result<void> Win32Backend::doSetWindowMenu(const std::shared_ptr<BackendWindow>& window) {
  const auto state = win32Window(window);
  if (!state->window) return windowNotFound(window->label);
  std::unique_ptr<NativeMenu> bar;
  if (window->menuBar) {
    auto built =
        NativeMenu::build(*window->menuBar, NativeMenu::Form::MenuBar, dpiOfWindow(state->window));
    if (!built) return built.error();
    bar = std::move(*built);
  }
  if (!SetMenu(state->window, bar ? bar->handle() : nullptr))
    return makeError("the window menu could not be set (error " + std::to_string(GetLastError()) +
                     ")");
  // The old bar is no longer the window's, so it is destroyed here with its bitmaps.
  state->nativeMenuBar.reset(bar.release());
  DrawMenuBar(state->window);
  // The bar takes its height from the client area, which the web view fills.
  fitWebViewToWindow(*state);
  return {};
}

Result<void> Win32Backend::doUpdateWindowMenu(const std::shared_ptr<BackendWindow>& window,
                                              const MenuBarUpdate& update) {
  const auto state = win32Window(window);
  if (!state->window || !state->nativeMenuBar) return windowNotFound(window->label);
  if (auto shown = state->nativeMenuBar->apply(update, dpiOfWindow(state->window)); !shown)
    return shown;
  DrawMenuBar(state->window);
  // The bar may wrap onto more lines or fewer, and takes its height from the client area.
  fitWebViewToWindow(*state);
  return {};
}

void NativeMenuDeleter::operator()(NativeMenu* menu) const { delete menu; }

void menuBarWindowDestroyed(Win32WindowState& state) {
  // The system destroys a window's menu bar with the window; its bitmaps stay ours to free.
  if (state.nativeMenuBar) state.nativeMenuBar->leaveToWindow();
  state.nativeMenuBar.reset();
}

std::uint32_t Win32Backend::doMenuIconSize(const std::shared_ptr<BackendWindow>& window) const {
  const auto state = win32Window(window);
  return state->window ? smallIconSize(dpiOfWindow(state->window)) : kDefaultMenuIconSize;
}

void Win32Backend::menuBarCommand(Win32WindowState& state, UINT command) {
  if (!state.nativeMenuBar) return;
  if (const auto entry = state.nativeMenuBar->entryOf(command)) activateMenuBarItem(state, *entry);
}

}  // namespace corvane
