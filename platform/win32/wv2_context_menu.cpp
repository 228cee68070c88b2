// The engine's context menu with only the items both systems offer (shell/seam/context_menu.hpp),
// its items named as windows_rules/context_menu_names.hpp reads them. The engine shows the menu it
// is left with; a page that handles "contextmenu" itself gets none from the engine. A runtime
// too old for the event shows its menu as it is.
#include <vector>

#include "os/wide_text.hpp"
#include "platform/win32/win32_backend.hpp"
#include "platform/win32/wv2_runtime/com_handler.hpp"
#include "shell/seam/context_menu.hpp"
#include "windows_rules/context_menu_names.hpp"

namespace corvane {
namespace {

ContextItem contextItemOf(ICoreWebView2ContextMenuItem& item) {
  COREWEBVIEW2_CONTEXT_MENU_ITEM_KIND kind{};
  if (SUCCEEDED(item.get_Kind(&kind)) && kind == COREWEBVIEW2_CONTEXT_MENU_ITEM_KIND_SEPARATOR)
    return ContextItem::Separator;
  LPWSTR name = nullptr;
  if (FAILED(item.get_Name(&name))) return ContextItem::Unknown;
  return contextItemOfEngineName(takeCoTaskString(name));
}

void filter(ICoreWebView2ContextMenuRequestedEventArgs& args, const ContextMenuRule& rule) {
  ComPtr<ICoreWebView2ContextMenuItemCollection> items;
  UINT32 count = 0;
  if (FAILED(args.get_MenuItems(items.put())) || !items || FAILED(items->get_Count(&count))) return;
  std::vector<ContextItem> proposed;
  for (UINT32 index = 0; index < count; ++index) {
    ComPtr<ICoreWebView2ContextMenuItem> item;
    proposed.push_back(SUCCEEDED(items->GetValueAtIndex(index, item.put())) && item
                           ? contextItemOf(*item.get())
                           : ContextItem::Unknown);
  }
  const std::vector<bool> kept = keptContextItems(proposed, rule);
  // From the end, so that each index still names the item it was read from.
  for (UINT32 index = count; index-- > 0;)
    if (!kept[index]) items->RemoveValueAtIndex(index);
}

}  // namespace

Result<void> filterContextMenus(const std::shared_ptr<Win32WindowState>& state, bool inspector) {
  ComPtr<ICoreWebView2_11> withMenus;
  if (FAILED(state->webView->QueryInterface(IID_ICoreWebView2_11,
                                            reinterpret_cast<void**>(withMenus.put()))) ||
      !withMenus)
    return {};
  // A link opens in the engine's own pop-up window.
  const ContextMenuRule rule{true, inspector};
  auto handler = makeHandler<ICoreWebView2ContextMenuRequestedEventHandler>(
      IID_ICoreWebView2ContextMenuRequestedEventHandler,
      [rule](ICoreWebView2*, ICoreWebView2ContextMenuRequestedEventArgs* args) {
        if (args) filter(*args, rule);
      });
  EventRegistrationToken token{};
  if (const HRESULT hr = withMenus->add_ContextMenuRequested(handler.get(), &token); FAILED(hr))
    return makeError("the web view's context menus could not be watched (" + describeHresult(hr) +
                     ")");
  return {};
}

}  // namespace corvane
