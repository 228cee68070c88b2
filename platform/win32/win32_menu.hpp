#pragma once
// Native menus made from the shell's menu snapshots: pop-up menus and window menu bars. UI thread
// only.

// <windows.h> must come first: the other system headers build on its types.
#include <windows.h>

#include <memory>
#include <optional>
#include <vector>

#include "platform/win32/gdi_bitmap.hpp"
#include "resources/menu_model.hpp"
#include "support/result.hpp"

namespace corvane {

// A menu tree with the bitmaps of its icons. Its items' command ids are 1, 2, ... in the order
// they were made; each stands for one entry's resource id.
class NativeMenu {
 public:
  enum class Form { PopUp, MenuBar };

  // Fails when the system refuses a menu or an item, or the tree has more items than command ids
  // (65535). `dpi` sizes the icons.
  static Result<std::unique_ptr<NativeMenu>> build(const std::vector<MenuEntry>& entries, Form form,
                                                   UINT dpi);
  ~NativeMenu();
  NativeMenu(const NativeMenu&) = delete;
  NativeMenu& operator=(const NativeMenu&) = delete;

  HMENU handle() const { return menu_; }
  std::optional<ResourceId> entryOf(UINT command) const;
  // The window the menu bar is set on destroys it with itself; the bitmaps stay ours.
  void leaveToWindow() { menu_ = nullptr; }

 private:
  NativeMenu() = default;
  Result<void> append(HMENU menu, const std::vector<MenuEntry>& entries, UINT dpi);

  HMENU menu_ = nullptr;
  std::vector<Bitmap> bitmaps_;
  std::vector<ResourceId> commands_;  // command id - 1 -> entry
};

}  // namespace corvane
