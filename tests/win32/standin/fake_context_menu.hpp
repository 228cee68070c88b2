/*
 * Declares the COM objects that a context-menu handler receives. Ownership runs one way: the
 * arguments hold the collection and the collection holds the items, each through a ComPtr, so a
 * reference the program keeps outlives its holder. Beside the COM methods stand a few plain C++
 * ones, which fill the menu and read back what the handlers left of it.
 */
#pragma once
// The engine's proposed context menu: its items (a name and a kind each), the collection the
// program edits, and the event's arguments.

#include <string>
#include <vector>

#include "fake_object.hpp"
#include "os/com_ptr_win32.hpp"
#include "platform/win32/wv2_runtime/wv2_api.hpp"

namespace corvane::standin {

// Name and kind are fixed at construction and nothing here changes them, so one item can be read
// repeatedly with the same result.
class FakeContextMenuItem final : public FakeObject<ICoreWebView2ContextMenuItem> {
 public:
  FakeContextMenuItem(std::string name, COREWEBVIEW2_CONTEXT_MENU_ITEM_KIND kind);
  // The reference is valid only while the item lives; names() copies the strings for that reason.
  const std::string& name() const { return name_; }

  HRESULT STDMETHODCALLTYPE get_Name(LPWSTR* value) override;
  HRESULT STDMETHODCALLTYPE get_Label(LPWSTR* value) override;
  HRESULT STDMETHODCALLTYPE get_CommandId(INT32* value) override;
  HRESULT STDMETHODCALLTYPE get_ShortcutKeyDescription(LPWSTR* value) override;
  HRESULT STDMETHODCALLTYPE get_Icon(IStream** value) override;
  HRESULT STDMETHODCALLTYPE get_Kind(COREWEBVIEW2_CONTEXT_MENU_ITEM_KIND* value) override;
  HRESULT STDMETHODCALLTYPE put_IsEnabled(BOOL value) override;
  HRESULT STDMETHODCALLTYPE get_IsEnabled(BOOL* value) override;
  HRESULT STDMETHODCALLTYPE put_IsChecked(BOOL value) override;
  HRESULT STDMETHODCALLTYPE get_IsChecked(BOOL* value) override;
  HRESULT STDMETHODCALLTYPE get_Children(ICoreWebView2ContextMenuItemCollection** value) override;
  HRESULT STDMETHODCALLTYPE
  add_CustomItemSelected(ICoreWebView2CustomItemSelectedEventHandler* eventHandler,
                         EventRegistrationToken* token) override;
  HRESULT STDMETHODCALLTYPE remove_CustomItemSelected(EventRegistrationToken token) override;

 private:
  std::string name_;
  COREWEBVIEW2_CONTEXT_MENU_ITEM_KIND kind_;
};

// The order of append() is the order the program sees by index, and removal closes the gap.
class FakeContextMenuItemCollection final
    : public FakeObject<ICoreWebView2ContextMenuItemCollection> {
 public:
  FakeContextMenuItemCollection();
  // Takes over the caller's reference. The item must not be null, because names() and
  // GetValueAtIndex use each entry unchecked.
  void append(ComPtr<FakeContextMenuItem> item) { items_.push_back(std::move(item)); }
  std::vector<std::string> names() const;

  HRESULT STDMETHODCALLTYPE get_Count(UINT32* value) override;
  HRESULT STDMETHODCALLTYPE GetValueAtIndex(UINT32 index,
                                            ICoreWebView2ContextMenuItem** value) override;
  HRESULT STDMETHODCALLTYPE RemoveValueAtIndex(UINT32 index) override;
  HRESULT STDMETHODCALLTYPE InsertValueAtIndex(UINT32 index,
                                               ICoreWebView2ContextMenuItem* value) override;

 private:
  // Each entry owns one reference; erasing it destroys the item only if nobody else holds one.
  std::vector<ComPtr<FakeContextMenuItem>> items_;
};

class FakeContextMenuRequestedEventArgs final
    : public FakeObject<ICoreWebView2ContextMenuRequestedEventArgs> {
 public:
  // The collection must not be null, since get_MenuItems adds a reference without a check.
  explicit FakeContextMenuRequestedEventArgs(ComPtr<FakeContextMenuItemCollection> items);
  bool handled() const { return handled_; }

  HRESULT STDMETHODCALLTYPE get_MenuItems(ICoreWebView2ContextMenuItemCollection** value) override;
  HRESULT STDMETHODCALLTYPE get_ContextMenuTarget(ICoreWebView2ContextMenuTarget** value) override;
  HRESULT STDMETHODCALLTYPE get_Location(POINT* value) override;
  HRESULT STDMETHODCALLTYPE put_SelectedCommandId(INT32 value) override;
  HRESULT STDMETHODCALLTYPE get_SelectedCommandId(INT32* value) override;
  HRESULT STDMETHODCALLTYPE put_Handled(BOOL value) override;
  HRESULT STDMETHODCALLTYPE get_Handled(BOOL* value) override;
  HRESULT STDMETHODCALLTYPE GetDeferral(ICoreWebView2Deferral** deferral) override;

 private:
  // Shared with the creator, who can keep a ComPtr of its own and look at the collection once the
  // handlers have run.
  ComPtr<FakeContextMenuItemCollection> items_;
  // Stays false when no handler puts a value.
  bool handled_ = false;
};

}  // namespace corvane::standin
