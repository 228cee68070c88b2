// <windows.h> must come first: the other system headers build on its types.
#include <windows.h>

#include <shellapi.h>
#include <shlobj.h>

#include <memory>

#include "com_scope_win32.hpp"
#include "default_handler.hpp"
#include "os/wide_text.hpp"
#include "support/utf8_path.hpp"
#include "system_text_win32.hpp"

namespace corvane {
namespace {

constexpr const char* kNulText = "strings passed to WinAPI cannot contain NULs";

struct ItemListFree {
  void operator()(PIDLIST_ABSOLUTE list) const { ILFree(list); }
};
using ItemList = std::unique_ptr<ITEMIDLIST, ItemListFree>;

// The number follows the system's text, so code 2 ends in "(os error 2)".
Error osError(DWORD code) {
  return makeError(systemErrorText(code) + " (os error " + std::to_string(code) + ")");
}

Result<ItemList> itemList(const Path& path) {
  ItemList list(ILCreateFromPathW(widen(path.text()).c_str()));
  if (!list) return makeError("Failed to convert path '" + utf8FromPath(path) + "' to ITEMIDLIST");
  return list;
}

bool isFolder(const std::wstring& path) {
  DWORD attributes = GetFileAttributesW(path.c_str());
  // The failure value has every bit set, the directory bit included, so it must be ruled out
  // before the bit is tested. A web address fails the query and counts as no folder.
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool showFolder(const std::wstring& folder) {
  // Declared first so that it is destroyed last: the item list is freed before COM is closed for
  // this call.
  ComScope com;
  ItemList list(ILCreateFromPathW(folder.c_str()));
  return list && SUCCEEDED(SHOpenFolderAndSelectItems(list.get(), 0, nullptr, 0));
}

}  // namespace

Result<void> openWithDefaultHandler(const std::string& address) {
  // The system would read the address only up to the NUL and open a shortened one.
  if (address.find('\0') != std::string::npos) return makeError(kNulText);
  const std::wstring file = widen(address);
  const wchar_t* verb = nullptr;
  // The address may also be a plain folder path. That is shown through the shell's folder call; if
  // this fails, ShellExecuteExW gets the same path with the "explore" verb. For anything else the
  // verb stays null, which means the default one.
  if (isFolder(file)) {
    if (showFolder(file)) return {};
    verb = L"explore";
  }
  SHELLEXECUTEINFOW info{};
  info.cbSize = sizeof(info);
  info.lpVerb = verb;
  info.lpFile = file.c_str();
  info.nShow = SW_SHOWNORMAL;
  if (!ShellExecuteExW(&info)) return osError(GetLastError());
  return {};
}

Result<void> showInFileManager(const Path& folder, const std::vector<Path>& items) {
  ComScope com;
  Result<ItemList> folderList = itemList(folder);
  if (!folderList) return folderList.error();
  // itemLists owns the lists while children only borrows their pointers, so both must last until
  // the shell call returns.
  std::vector<ItemList> itemLists;
  std::vector<PCUITEMID_CHILD> children;
  for (const Path& item : items) {
    Result<ItemList> list = itemList(item);
    // One item that cannot be converted fails the whole call before a window is opened.
    if (!list) return list.error();
    children.push_back(list->get());
    // Moving the owner leaves the list at the same address, so the pointer just stored in children
    // stays valid.
    itemLists.push_back(std::move(*list));
  }
  // The items are absolute lists; the shell accepts those in place of children of the folder.
  HRESULT shown = SHOpenFolderAndSelectItems(folderList->get(), static_cast<UINT>(children.size()),
                                             children.data(), 0);
  // The HRESULT is printed as an unsigned number: 0x80070002 appears as 2147942402.
  if (FAILED(shown)) return osError(static_cast<DWORD>(shown));
  return {};
}

}  // namespace corvane
