#pragma once
// Arguments of the events the plan raises: a web message from a page (with the files it handed
// over beside it), a navigation's start and end, a failed process.

#include <optional>
#include <string>
#include <vector>

#include "fake_object.hpp"
#include "os/com_ptr_win32.hpp"
#include "platform/win32/wv2_runtime/wv2_api.hpp"

namespace corvane::standin {

// A file the page handed over, as the engine makes one from a file the user dropped.
class FakeFile final : public FakeObject<ICoreWebView2File> {
 public:
  explicit FakeFile(std::wstring path);

  HRESULT STDMETHODCALLTYPE get_Path(LPWSTR* value) override;

 private:
  std::wstring path_;
};

class FakeObjectCollectionView final : public FakeObject<ICoreWebView2ObjectCollectionView> {
 public:
  explicit FakeObjectCollectionView(std::vector<ComPtr<IUnknown>> items);

  HRESULT STDMETHODCALLTYPE get_Count(UINT32* value) override;
  HRESULT STDMETHODCALLTYPE GetValueAtIndex(UINT32 index, IUnknown** value) override;

 private:
  std::vector<ComPtr<IUnknown>> items_;
};

class FakeWebMessageReceivedEventArgs final
    : public FakeObject<ICoreWebView2WebMessageReceivedEventArgs2> {
 public:
  // `source`: the sending document's address; `message`: the string the page posted; `files`:
  // the additional objects, a path for a file and nothing for a null entry. A runtime without
  // additional objects (the plan's "noAdditionalObjects") answers only for the first version.
  FakeWebMessageReceivedEventArgs(std::wstring source, std::wstring message,
                                  std::vector<std::optional<std::wstring>> files = {});

  HRESULT STDMETHODCALLTYPE get_Source(LPWSTR* value) override;
  HRESULT STDMETHODCALLTYPE get_WebMessageAsJson(LPWSTR* value) override;
  HRESULT STDMETHODCALLTYPE TryGetWebMessageAsString(LPWSTR* value) override;
  HRESULT STDMETHODCALLTYPE
  get_AdditionalObjects(ICoreWebView2ObjectCollectionView** value) override;

 private:
  std::wstring source_;
  std::wstring message_;
  std::vector<std::optional<std::wstring>> files_;
};

class FakeNavigationStartingEventArgs final
    : public FakeObject<ICoreWebView2NavigationStartingEventArgs> {
 public:
  FakeNavigationStartingEventArgs(std::wstring uri, UINT64 id, bool redirected);

  HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* value) override;
  HRESULT STDMETHODCALLTYPE get_IsUserInitiated(BOOL* value) override;
  HRESULT STDMETHODCALLTYPE get_IsRedirected(BOOL* value) override;
  HRESULT STDMETHODCALLTYPE get_RequestHeaders(ICoreWebView2HttpRequestHeaders** value) override;
  HRESULT STDMETHODCALLTYPE get_Cancel(BOOL* value) override;
  HRESULT STDMETHODCALLTYPE put_Cancel(BOOL value) override;
  HRESULT STDMETHODCALLTYPE get_NavigationId(UINT64* value) override;

 private:
  std::wstring uri_;
  UINT64 id_;
  bool redirected_;
};

// A navigation that ended: `httpStatus` is what the server answered (0: nothing came).
class FakeNavigationCompletedEventArgs final
    : public FakeObject<ICoreWebView2NavigationCompletedEventArgs2> {
 public:
  FakeNavigationCompletedEventArgs(bool success, int webErrorStatus, int httpStatus, UINT64 id);

  HRESULT STDMETHODCALLTYPE get_IsSuccess(BOOL* value) override;
  HRESULT STDMETHODCALLTYPE get_WebErrorStatus(COREWEBVIEW2_WEB_ERROR_STATUS* value) override;
  HRESULT STDMETHODCALLTYPE get_NavigationId(UINT64* value) override;
  HRESULT STDMETHODCALLTYPE get_HttpStatusCode(int* value) override;

 private:
  bool success_;
  int webErrorStatus_;
  int httpStatus_;
  UINT64 id_;
};

class FakeProcessFailedEventArgs final : public FakeObject<ICoreWebView2ProcessFailedEventArgs> {
 public:
  explicit FakeProcessFailedEventArgs(COREWEBVIEW2_PROCESS_FAILED_KIND kind);

  HRESULT STDMETHODCALLTYPE get_ProcessFailedKind(COREWEBVIEW2_PROCESS_FAILED_KIND* value) override;

 private:
  COREWEBVIEW2_PROCESS_FAILED_KIND kind_;
};

}  // namespace corvane::standin
