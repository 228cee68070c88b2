// A program for the Windows tests only that drags files the way other programs do: a small window
// at the given place; a press of the left button on it starts an OLE drag (DoDragDrop) of the
// given paths as CF_HDROP, which follows the pointer until the button is let go. Prints the
// drag's outcome ("dropped <effect>" or "cancelled") and exits.
//
//   drag_files.exe <x> <y> <path>...
#include <windows.h>

#include <ole2.h>
#include <shlobj.h>

#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

#include "platform/win32/wv2_runtime/com_object.hpp"

namespace {

// Filled by wmain before the window exists, then only read; the window procedure has no parameter
// to carry it.
std::vector<std::wstring> paths;

// Builds the CF_HDROP block: a DROPFILES header, then each path with its terminator, then one more
// NUL to end the list.
HGLOBAL dropFiles() {
  // Starts at 1 for the closing NUL. Paths of 4 and 5 characters need 1 + 5 + 6 = 12 characters,
  // or 24 bytes.
  std::size_t characters = 1;
  for (const auto& path : paths) characters += path.size() + 1;
  // The zero fill supplies every terminator, so the loop below copies only the characters and
  // steps over the gap.
  HGLOBAL memory =
      GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DROPFILES) + characters * sizeof(wchar_t));
  if (!memory) return nullptr;
  auto* header = static_cast<DROPFILES*>(GlobalLock(memory));
  // The offset from the start of the block to the first path; fWide then marks the paths as
  // UTF-16.
  header->pFiles = sizeof(DROPFILES);
  header->fWide = TRUE;
  auto* at = reinterpret_cast<wchar_t*>(header + 1);
  for (const auto& path : paths) {
    std::wmemcpy(at, path.c_str(), path.size());
    at += path.size() + 1;
  }
  GlobalUnlock(memory);
  return memory;
}

FORMATETC fileFormat() { return {CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL}; }

class Files final : public corvane::ComObject<IDataObject> {
 public:
  Files() : ComObject({IID_IDataObject}) {}

  HRESULT STDMETHODCALLTYPE GetData(FORMATETC* format, STGMEDIUM* medium) override {
    if (QueryGetData(format) != S_OK) return DV_E_FORMATETC;
    medium->tymed = TYMED_HGLOBAL;
    // Each call makes a new block. With pUnkForRelease null, whoever receives the medium frees it,
    // so a shared block would be freed twice.
    medium->hGlobal = dropFiles();
    medium->pUnkForRelease = nullptr;
    return medium->hGlobal ? S_OK : E_OUTOFMEMORY;
  }
  HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* format) override {
    if (!format) return E_INVALIDARG;
    // tymed is a set of flags, so a caller that accepts several media still matches.
    return format->cfFormat == CF_HDROP && (format->tymed & TYMED_HGLOBAL) ? S_OK : DV_E_FORMATETC;
  }
  HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC*, FORMATETC* out) override {
    if (out) out->ptd = nullptr;
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD direction, IEnumFORMATETC** out) override {
    if (direction != DATADIR_GET) return E_NOTIMPL;
    FORMATETC format = fileFormat();
    return SHCreateStdEnumFmtEtc(1, &format, out);
  }
  HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override {
    return OLE_E_ADVISENOTSUPPORTED;
  }
  HRESULT STDMETHODCALLTYPE DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
  HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA**) override {
    return OLE_E_ADVISENOTSUPPORTED;
  }
};

class Source final : public corvane::ComObject<IDropSource> {
 public:
  Source() : ComObject({IID_IDropSource}) {}

  // Escape is looked at first, so it cancels even while the button is down. Otherwise the drag
  // lasts until the left button is let go.
  HRESULT STDMETHODCALLTYPE QueryContinueDrag(BOOL escape, DWORD keys) override {
    if (escape) return DRAGDROP_S_CANCEL;
    return keys & MK_LBUTTON ? S_OK : DRAGDROP_S_DROP;
  }
  HRESULT STDMETHODCALLTYPE GiveFeedback(DWORD) override { return DRAGDROP_S_USEDEFAULTCURSORS; }
};

LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_LBUTTONDOWN) {
    auto* files = new Files();
    auto* source = new Source();
    DWORD effect = DROPEFFECT_NONE;
    // Does not return until the drag ends, as OLE runs its own message loop meanwhile. The result
    // is printed afterwards.
    const HRESULT result = DoDragDrop(files, source, DROPEFFECT_COPY | DROPEFFECT_MOVE, &effect);
    if (result == DRAGDROP_S_DROP)
      std::printf("dropped %lu\n", static_cast<unsigned long>(effect));
    else
      std::printf("cancelled 0x%08lx\n", static_cast<unsigned long>(result));
    // Output to a pipe is buffered, so it is pushed out at once for a waiting reader.
    std::fflush(stdout);
    // Gives up the reference each object was created with.
    files->Release();
    source->Release();
    // Leads to WM_DESTROY and the quit message, so the program does one drag per run.
    DestroyWindow(window);
    return 0;
  }
  if (message == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: drag_files <x> <y> <path>...\n");
    return 2;
  }
  for (int i = 3; i < argc; ++i) paths.emplace_back(argv[i]);
  // DoDragDrop needs OLE itself on this thread; plain COM initialisation is not enough.
  if (FAILED(OleInitialize(nullptr))) return 3;
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = windowProc;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_HIGHLIGHT + 1);
  windowClass.lpszClassName = L"CorvaneDragSource";
  RegisterClassW(&windowClass);
  HWND window = CreateWindowExW(WS_EX_TOPMOST, windowClass.lpszClassName, L"Corvane drag source",
                                WS_POPUP | WS_VISIBLE, _wtoi(argv[1]), _wtoi(argv[2]), 60, 60,
                                nullptr, nullptr, windowClass.hInstance, nullptr);
  if (!window) return 4;
  // Printed once the window exists, so a reader of this line knows that the press can be sent.
  std::printf("ready\n");
  std::fflush(stdout);
  MSG message;
  // GetMessageW returns 0 for the quit message and -1 for an error; both end the loop.
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  OleUninitialize();
  return 0;
}
