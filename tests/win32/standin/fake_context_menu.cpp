/*
 * Answers the program's questions about a proposed context menu and lets it strike out items. The
 * event arguments hand out one shared collection, so a removal made through any reference shows in
 * names() and get_Count afterwards. Every interface pointer given out carries a reference that the
 * caller must release. Members with no behaviour here go to unimplemented() with their full name.
 */
#include "fake_context_menu.hpp"

#include "journal.hpp"
#include "out_text.hpp"

namespace corvane::standin {

FakeContextMenuItem::FakeContextMenuItem(std::string name, COREWEBVIEW2_CONTEXT_MENU_ITEM_KIND kind)
    : FakeObject({IID_ICoreWebView2ContextMenuItem}), name_(std::move(name)), kind_(kind) {}

HRESULT FakeContextMenuItem::get_Name(LPWSTR* value) { return copyOut(name_, value); }
// Items hold no separate label, so a program that matches on labels sees the name.
HRESULT FakeContextMenuItem::get_Label(LPWSTR* value) { return copyOut(name_, value); }
HRESULT FakeContextMenuItem::get_CommandId(INT32*) {
  return unimplemented("ICoreWebView2ContextMenuItem::get_CommandId");
}
HRESULT FakeContextMenuItem::get_ShortcutKeyDescription(LPWSTR* value) {
  return copyOut(std::wstring_view(), value);
}
// Items carry no icon, so the stream is null and the caller has nothing to release.
HRESULT FakeContextMenuItem::get_Icon(IStream** value) { return valueOut(nullptr, value); }
HRESULT FakeContextMenuItem::get_Kind(COREWEBVIEW2_CONTEXT_MENU_ITEM_KIND* value) {
  return valueOut(kind_, value);
}
HRESULT FakeContextMenuItem::put_IsEnabled(BOOL) {
  return unimplemented("ICoreWebView2ContextMenuItem::put_IsEnabled");
}
HRESULT FakeContextMenuItem::get_IsEnabled(BOOL* value) { return valueOut(TRUE, value); }
HRESULT FakeContextMenuItem::put_IsChecked(BOOL) {
  return unimplemented("ICoreWebView2ContextMenuItem::put_IsChecked");
}
HRESULT FakeContextMenuItem::get_IsChecked(BOOL* value) { return valueOut(FALSE, value); }
HRESULT FakeContextMenuItem::get_Children(ICoreWebView2ContextMenuItemCollection**) {
  return unimplemented("ICoreWebView2ContextMenuItem::get_Children");
}
HRESULT FakeContextMenuItem::add_CustomItemSelected(ICoreWebView2CustomItemSelectedEventHandler*,
                                                    EventRegistrationToken*) {
  return unimplemented("ICoreWebView2ContextMenuItem::add_CustomItemSelected");
}
HRESULT FakeContextMenuItem::remove_CustomItemSelected(EventRegistrationToken) {
  return unimplemented("ICoreWebView2ContextMenuItem::remove_CustomItemSelected");
}

FakeContextMenuItemCollection::FakeContextMenuItemCollection()
    : FakeObject({IID_ICoreWebView2ContextMenuItemCollection}) {}

// Keeps the collection's order, so the result shows both what was removed and how the rest is
// arranged.
std::vector<std::string> FakeContextMenuItemCollection::names() const {
  std::vector<std::string> names;
  for (const auto& item : items_) names.push_back(item->name());
  return names;
}

HRESULT FakeContextMenuItemCollection::get_Count(UINT32* value) {
  return valueOut(static_cast<UINT32>(items_.size()), value);
}

// Valid indexes run from 0 to size minus one: with three items, 2 is the last and 3 gives
// E_INVALIDARG. On that failure the output is left untouched.
HRESULT FakeContextMenuItemCollection::GetValueAtIndex(UINT32 index,
                                                       ICoreWebView2ContextMenuItem** value) {
  if (value == nullptr) return E_POINTER;
  if (index >= items_.size()) return E_INVALIDARG;
  *value = items_[index].get();
  (*value)->AddRef();
  return S_OK;
}

// Later items move down by one: removing index 1 from a, b, c leaves c at index 1. A loop that
// removes while counting up must therefore not advance after a removal. An item the program
// already fetched stays alive through its own reference.
HRESULT FakeContextMenuItemCollection::RemoveValueAtIndex(UINT32 index) {
  if (index >= items_.size()) return E_INVALIDARG;
  items_.erase(items_.begin() + index);
  return S_OK;
}

HRESULT FakeContextMenuItemCollection::InsertValueAtIndex(UINT32, ICoreWebView2ContextMenuItem*) {
  return unimplemented("ICoreWebView2ContextMenuItemCollection::InsertValueAtIndex");
}

FakeContextMenuRequestedEventArgs::FakeContextMenuRequestedEventArgs(
    ComPtr<FakeContextMenuItemCollection> items)
    : FakeObject({IID_ICoreWebView2ContextMenuRequestedEventArgs}), items_(std::move(items)) {}

// Gives out the held collection itself, not a copy, which is what lets the program's edits reach
// whoever raised the event.
HRESULT FakeContextMenuRequestedEventArgs::get_MenuItems(
    ICoreWebView2ContextMenuItemCollection** value) {
  if (value == nullptr) return E_POINTER;
  *value = items_.get();
  (*value)->AddRef();
  return S_OK;
}
HRESULT FakeContextMenuRequestedEventArgs::get_ContextMenuTarget(ICoreWebView2ContextMenuTarget**) {
  return unimplemented("ICoreWebView2ContextMenuRequestedEventArgs::get_ContextMenuTarget");
}
// The same point for every event, whatever the pointer's position.
HRESULT FakeContextMenuRequestedEventArgs::get_Location(POINT* value) {
  return valueOut(POINT{10, 10}, value);
}
HRESULT FakeContextMenuRequestedEventArgs::put_SelectedCommandId(INT32) {
  return unimplemented("ICoreWebView2ContextMenuRequestedEventArgs::put_SelectedCommandId");
}
// Does not depend on put_SelectedCommandId, which stores nothing.
HRESULT FakeContextMenuRequestedEventArgs::get_SelectedCommandId(INT32* value) {
  return valueOut(-1, value);
}
// Folds every non-zero BOOL to true, so a put of 5 reads back as TRUE. A later handler can set it
// back to false.
HRESULT FakeContextMenuRequestedEventArgs::put_Handled(BOOL value) {
  handled_ = value != FALSE;
  return S_OK;
}
HRESULT FakeContextMenuRequestedEventArgs::get_Handled(BOOL* value) {
  return valueOut(handled_ ? TRUE : FALSE, value);
}
HRESULT FakeContextMenuRequestedEventArgs::GetDeferral(ICoreWebView2Deferral**) {
  return unimplemented("ICoreWebView2ContextMenuRequestedEventArgs::GetDeferral");
}

}  // namespace corvane::standin
