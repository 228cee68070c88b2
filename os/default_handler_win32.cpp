// <windows.h> must come first: the other system headers build on its types.
#include <windows.h>

#include <objbase.h>
#include <shellapi.h>
#include <shlobj.h>

#include <memory>

#include "default_handler.hpp"
#include "os/wide_text.hpp"
#include "system_text_win32.hpp"

namespace corvane {
namespace {

constexpr const char* kNulText = "strings passed to WinAPI cannot contain NULs";

struct ItemListFree {
  void operator()(PIDLIST_ABSOLUTE list) const { ILFree(list); }
};
using ItemList = std::unique_ptr<ITEMIDLIST, ItemListFree>;

// COM for the length of one call on whichever worker thread runs it. A thread that already
// has COM in the other apartment model can still make these calls.
class ComScope {
 public:
  ComScope()
      : initialised_(
            SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE))) {
  }
  ~ComScope() {
    if (initialised_) CoUninitialize();
  }
  ComScope(const ComScope&) = delete;
  ComScope& operator=(const ComScope&) = delete;

 private:
  bool initialised_;
};

Error osError(DWORD code) {
  return makeError(systemErrorText(code) + " (os error " + std::to_string(code) + ")");
}

std::string utf8(const std::filesystem::path& path) {
  std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

Result<ItemList> itemList(const std::filesystem::path& path) {
  ItemList list(ILCreateFromPathW(path.c_str()));
  if (!list) return makeError("Failed to convert path '" + utf8(path) + "' to ITEMIDLIST");
  return list;
}

bool isFolder(const std::wstring& path) {
  DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool showFolder(const std::wstring& folder) {
  ComScope com;
  ItemList list(ILCreateFromPathW(folder.c_str()));
  return list && SUCCEEDED(SHOpenFolderAndSelectItems(list.get(), 0, nullptr, 0));
}

}  // namespace

Result<void> openWithDefaultHandler(const std::string& address) {
  if (address.find('\0') != std::string::npos) return makeError(kNulText);
  const std::wstring file = widen(address);
  const wchar_t* verb = nullptr;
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

Result<void> showInFileManager(const std::filesystem::path& folder,
                               const std::vector<std::filesystem::path>& items) {
  ComScope com;
  Result<ItemList> folderList = itemList(folder);
  if (!folderList) return folderList.error();
  std::vector<ItemList> itemLists;
  std::vector<PCUITEMID_CHILD> children;
  for (const std::filesystem::path& item : items) {
    Result<ItemList> list = itemList(item);
    if (!list) return list.error();
    children.push_back(list->get());
    itemLists.push_back(std::move(*list));
  }
  // The items are absolute lists; the shell accepts those in place of children of the folder.
  HRESULT shown = SHOpenFolderAndSelectItems(folderList->get(), static_cast<UINT>(children.size()),
                                             children.data(), 0);
  if (FAILED(shown)) return osError(static_cast<DWORD>(shown));
  return {};
}

}  // namespace corvane
