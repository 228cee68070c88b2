/*
 * Event-argument objects that answer the program's getters from values fixed at construction. Text
 * goes out through copyOut and plain values through valueOut, while objects are handed over with a
 * reference the caller must release. Reading the additional objects and setting Cancel also leave
 * entries in the journal, which shows what the program did with an event.
 */
#include "web_messages.hpp"

#include <utility>

#include "journal.hpp"
#include "out_text.hpp"
#include "plan.hpp"

namespace corvane::standin {
namespace {

// The class implements the second version of the interface either way. This list alone decides
// which versions the object admits to, so a plan with noAdditionalObjects makes it look like an
// older runtime.
std::vector<IID> messageArgsVersions() {
  if (plan().noAdditionalObjects) return {IID_ICoreWebView2WebMessageReceivedEventArgs};
  return {IID_ICoreWebView2WebMessageReceivedEventArgs,
          IID_ICoreWebView2WebMessageReceivedEventArgs2};
}

}  // namespace

FakeFile::FakeFile(std::wstring path)
    : FakeObject({IID_ICoreWebView2File}), path_(std::move(path)) {}

HRESULT FakeFile::get_Path(LPWSTR* value) { return copyOut(path_, value); }

FakeObjectCollectionView::FakeObjectCollectionView(std::vector<ComPtr<IUnknown>> items)
    : FakeObject({IID_ICoreWebView2ObjectCollectionView}), items_(std::move(items)) {}

HRESULT FakeObjectCollectionView::get_Count(UINT32* value) {
  return valueOut(static_cast<UINT32>(items_.size()), value);
}

HRESULT FakeObjectCollectionView::GetValueAtIndex(UINT32 index, IUnknown** value) {
  if (value == nullptr) return E_POINTER;
  *value = nullptr;
  // The out pointer is already null here, so a failed call leaves no stale pointer behind. With
  // two items, index 2 is the first one refused.
  if (index >= items_.size()) return E_INVALIDARG;
  // A null entry is a valid element: the caller gets S_OK with a null pointer and must check for
  // it. For a real item the added reference belongs to the caller, and the collection keeps its
  // own.
  if (IUnknown* item = items_[index].get()) {
    item->AddRef();
    *value = item;
  }
  return S_OK;
}

FakeWebMessageReceivedEventArgs::FakeWebMessageReceivedEventArgs(
    std::wstring source, std::wstring message, std::vector<std::optional<std::wstring>> files)
    : FakeObject(messageArgsVersions()),
      source_(std::move(source)),
      message_(std::move(message)),
      files_(std::move(files)) {}

HRESULT FakeWebMessageReceivedEventArgs::get_Source(LPWSTR* value) {
  return copyOut(source_, value);
}

// A posted string arrives as a JSON string literal.
HRESULT FakeWebMessageReceivedEventArgs::get_WebMessageAsJson(LPWSTR* value) {
  // Dumping a JSON string adds the quotes and escapes, so a posted say "hi" arrives as "say
  // \"hi\"", whereas TryGetWebMessageAsString returns the bare text.
  return copyOut(nlohmann::json(narrow(message_)).dump(), value);
}

HRESULT FakeWebMessageReceivedEventArgs::TryGetWebMessageAsString(LPWSTR* value) {
  return copyOut(message_, value);
}

HRESULT FakeWebMessageReceivedEventArgs::get_AdditionalObjects(
    ICoreWebView2ObjectCollectionView** value) {
  if (value == nullptr) return E_POINTER;
  // Each call builds new file objects and a new collection, so two reads give different pointers
  // for the same paths. An empty optional becomes a null entry and keeps its place, so later
  // indexes still match files_.
  std::vector<ComPtr<IUnknown>> items;
  for (const auto& file : files_)
    items.push_back(file ? ComPtr<IUnknown>::adopt(new FakeFile(*file)) : ComPtr<IUnknown>());
  // The count has to be taken before items is moved into the collection. It includes null entries:
  // one path and one empty optional are recorded as 2.
  record("additionalObjectsRead", {{"count", items.size()}});
  *value = new FakeObjectCollectionView(std::move(items));
  return S_OK;
}

FakeNavigationStartingEventArgs::FakeNavigationStartingEventArgs(std::wstring uri, UINT64 id,
                                                                 bool redirected)
    : FakeObject({IID_ICoreWebView2NavigationStartingEventArgs}),
      uri_(std::move(uri)),
      id_(id),
      redirected_(redirected) {}

HRESULT FakeNavigationStartingEventArgs::get_Uri(LPWSTR* value) { return copyOut(uri_, value); }
HRESULT FakeNavigationStartingEventArgs::get_IsUserInitiated(BOOL* value) {
  return valueOut(FALSE, value);
}
HRESULT FakeNavigationStartingEventArgs::get_IsRedirected(BOOL* value) {
  return valueOut(redirected_ ? TRUE : FALSE, value);
}
HRESULT FakeNavigationStartingEventArgs::get_RequestHeaders(ICoreWebView2HttpRequestHeaders**) {
  return E_NOTIMPL;
}
HRESULT FakeNavigationStartingEventArgs::get_Cancel(BOOL* value) { return valueOut(FALSE, value); }
HRESULT FakeNavigationStartingEventArgs::put_Cancel(BOOL value) {
  // The value goes to the journal only, and get_Cancel goes on answering FALSE. BOOL is an
  // integer, so comparing with FALSE records any nonzero value as true.
  record("navigationCancelled", {{"cancel", value != FALSE}});
  return S_OK;
}
HRESULT FakeNavigationStartingEventArgs::get_NavigationId(UINT64* value) {
  return valueOut(id_, value);
}

FakeNavigationCompletedEventArgs::FakeNavigationCompletedEventArgs(bool success, int webErrorStatus,
                                                                   int httpStatus, UINT64 id)
    : FakeObject({IID_ICoreWebView2NavigationCompletedEventArgs,
                  IID_ICoreWebView2NavigationCompletedEventArgs2}),
      success_(success),
      webErrorStatus_(webErrorStatus),
      httpStatus_(httpStatus),
      id_(id) {}

HRESULT FakeNavigationCompletedEventArgs::get_IsSuccess(BOOL* value) {
  return valueOut(success_ ? TRUE : FALSE, value);
}
HRESULT FakeNavigationCompletedEventArgs::get_WebErrorStatus(COREWEBVIEW2_WEB_ERROR_STATUS* value) {
  // The status is held as a plain int and cast unchecked, so a plan can name any number. It is
  // independent of success_ and httpStatus_; the creator must choose a consistent set.
  return valueOut(static_cast<COREWEBVIEW2_WEB_ERROR_STATUS>(webErrorStatus_), value);
}
HRESULT FakeNavigationCompletedEventArgs::get_NavigationId(UINT64* value) {
  return valueOut(id_, value);
}
HRESULT FakeNavigationCompletedEventArgs::get_HttpStatusCode(int* value) {
  return valueOut(httpStatus_, value);
}

FakeProcessFailedEventArgs::FakeProcessFailedEventArgs(COREWEBVIEW2_PROCESS_FAILED_KIND kind)
    : FakeObject({IID_ICoreWebView2ProcessFailedEventArgs}), kind_(kind) {}

HRESULT FakeProcessFailedEventArgs::get_ProcessFailedKind(COREWEBVIEW2_PROCESS_FAILED_KIND* value) {
  return valueOut(kind_, value);
}

}  // namespace corvane::standin
