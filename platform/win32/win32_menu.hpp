#pragma once
// Native menus made from the shell's menu snapshots: pop-up menus and window menu bars. UI thread
// only.

// <windows.h> must come first: the other system headers build on its types.
#include <windows.h>

#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "platform/win32/gdi_bitmap.hpp"
#include "resources/menu_model.hpp"
#include "shell/seam/menu_bar_update.hpp"
#include "support/result.hpp"

namespace corvane {

// A menu tree with the bitmaps of its icons. Each item has a command id of its own (1 to 65535),
// which stands for one entry's resource id; the ids of items taken out are given to new ones.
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
  // Shows one change of the shell's menu bar (see menu_bar_update.hpp) in this menu.
  Result<void> apply(const MenuBarUpdate& update, UINT dpi);

 private:
  NativeMenu() = default;
  Result<void> insert(HMENU menu, UINT position, const std::vector<MenuEntry>& entries, UINT dpi);
  Result<void> change(HMENU menu, UINT position, const MenuEntry& entry, UINT dpi);
  Result<void> setIcon(HMENU menu, UINT command, const MenuEntry& entry, UINT dpi);
  Result<UINT> newCommand(ResourceId entry);
  // Gives back the command ids of the item at `position` and all under it; their bitmaps go to
  // `bitmaps`, for the caller to free once the items are gone.
  void release(HMENU menu, UINT position, std::vector<Bitmap>& bitmaps);

  HMENU menu_ = nullptr;
  std::map<UINT, Bitmap> bitmaps_;    // by the command id of the item that shows each
  std::vector<ResourceId> commands_;  // command id - 1 -> entry; 0 for an id given back
  std::vector<UINT> freeCommands_;
};

}  // namespace corvane
