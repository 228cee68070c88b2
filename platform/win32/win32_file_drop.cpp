// Files dragged from other programs onto the page. The engine registers an OLE drop target on
// the windows it makes inside the program's window; where the shell handles file drops, its own
// target takes their place, so a drop never reaches the page: the shell reports enter, over,
// drop and leave to the page's scripts instead, in physical pixels of the page area. A drag that
// carries no files is refused there.
#include <algorithm>

#include "os/wide_text.hpp"
#include "platform/win32/win32_backend.hpp"
#include "platform/win32/wv2_runtime/com_object.hpp"

namespace corvane {
namespace {

// The paths of the files a drag carries, in UTF-8; none when it carries no files.
std::vector<std::string> filesOf(IDataObject* data) {
  std::vector<std::string> paths;
  if (!data) return paths;
  FORMATETC format{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
  STGMEDIUM medium{};
  if (FAILED(data->GetData(&format, &medium))) return paths;
  const auto drop = static_cast<HDROP>(medium.hGlobal);
  const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
  for (UINT i = 0; i < count; ++i) {
    std::wstring path(DragQueryFileW(drop, i, nullptr, 0) + 1, L'\0');
    path.resize(DragQueryFileW(drop, i, path.data(), static_cast<UINT>(path.size())));
    if (!path.empty()) paths.push_back(narrow(path));
  }
  ReleaseStgMedium(&medium);
  return paths;
}

// Called by OLE on the UI thread, inside the drag's own loop.
class FileDropTarget final : public ComObject<IDropTarget> {
 public:
  explicit FileDropTarget(std::weak_ptr<Win32WindowState> state)
      : ComObject({IID_IDropTarget}), state_(std::move(state)) {}

  HRESULT STDMETHODCALLTYPE DragEnter(IDataObject* data, DWORD, POINTL point,
                                      DWORD* effect) override {
    std::vector<std::string> paths = filesOf(data);
    entered_ = !paths.empty();
    if (entered_) report(FileDropEvent::Kind::Enter, std::move(paths), point);
    return answer(effect, entered_);
  }

  HRESULT STDMETHODCALLTYPE DragOver(DWORD, POINTL point, DWORD* effect) override {
    if (entered_) report(FileDropEvent::Kind::Over, {}, point);
    return answer(effect, entered_);
  }

  HRESULT STDMETHODCALLTYPE DragLeave() override {
    if (std::exchange(entered_, false)) report(FileDropEvent::Kind::Leave, {}, {});
    return S_OK;
  }

  HRESULT STDMETHODCALLTYPE Drop(IDataObject* data, DWORD, POINTL point, DWORD* effect) override {
    const bool files = std::exchange(entered_, false);
    if (files) report(FileDropEvent::Kind::Drop, filesOf(data), point);
    // Whatever the drag was, the page never gets it.
    return answer(effect, files);
  }

 private:
  static HRESULT answer(DWORD* effect, bool files) {
    if (!effect) return E_INVALIDARG;
    *effect = files ? DROPEFFECT_COPY : DROPEFFECT_NONE;
    return S_OK;
  }

  void report(FileDropEvent::Kind kind, std::vector<std::string> paths, POINTL screen) {
    auto state = state_.lock();
    if (!state || !state->window || !state->callbacks.onFileDrop) return;
    FileDropEvent event{kind, std::move(paths), {}};
    if (kind != FileDropEvent::Kind::Leave) {
      // The page fills the window's client area; the process is per-monitor DPI aware, so these
      // are physical pixels.
      POINT point{screen.x, screen.y};
      ScreenToClient(state->window, &point);
      event.position = {point.x, point.y};
    }
    state->callbacks.onFileDrop(event);
  }

  std::weak_ptr<Win32WindowState> state_;
  bool entered_ = false;
};

BOOL CALLBACK collectChild(HWND child, LPARAM found) {
  reinterpret_cast<std::vector<HWND>*>(found)->push_back(child);
  return TRUE;
}

}  // namespace

void takeFileDrops(const std::shared_ptr<Win32WindowState>& state) {
  if (!state->takesFileDrops || !state->window) return;
  if (!state->dropTarget) state->dropTarget = ComPtr<IDropTarget>::adopt(new FileDropTarget(state));
  std::erase_if(state->dropWindows, [](HWND window) { return !IsWindow(window); });
  std::vector<HWND> children;
  EnumChildWindows(state->window, collectChild, reinterpret_cast<LPARAM>(&children));
  for (HWND child : children) {
    if (std::find(state->dropWindows.begin(), state->dropWindows.end(), child) !=
        state->dropWindows.end())
      continue;
    // The engine's target goes first; windows that never had one get the shell's all the same,
    // since the engine may give them one later.
    RevokeDragDrop(child);
    if (SUCCEEDED(RegisterDragDrop(child, state->dropTarget.get())))
      state->dropWindows.push_back(child);
  }
}

void releaseFileDrops(Win32WindowState& state) {
  for (HWND window : state.dropWindows)
    if (IsWindow(window)) RevokeDragDrop(window);
  state.dropWindows.clear();
}

}  // namespace corvane
