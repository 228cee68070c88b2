#include "web_messages.hpp"

#include <utility>

#include "journal.hpp"
#include "out_text.hpp"

namespace corvane::standin {

FakeWebMessageReceivedEventArgs::FakeWebMessageReceivedEventArgs(std::wstring source,
                                                                 std::wstring message)
    : FakeObject({IID_ICoreWebView2WebMessageReceivedEventArgs}),
      source_(std::move(source)),
      message_(std::move(message)) {}

HRESULT FakeWebMessageReceivedEventArgs::get_Source(LPWSTR* value) {
  return copyOut(source_, value);
}

// A posted string arrives as a JSON string literal.
HRESULT FakeWebMessageReceivedEventArgs::get_WebMessageAsJson(LPWSTR* value) {
  return copyOut(nlohmann::json(narrow(message_)).dump(), value);
}

HRESULT FakeWebMessageReceivedEventArgs::TryGetWebMessageAsString(LPWSTR* value) {
  return copyOut(message_, value);
}

FakeProcessFailedEventArgs::FakeProcessFailedEventArgs(COREWEBVIEW2_PROCESS_FAILED_KIND kind)
    : FakeObject({IID_ICoreWebView2ProcessFailedEventArgs}), kind_(kind) {}

HRESULT FakeProcessFailedEventArgs::get_ProcessFailedKind(COREWEBVIEW2_PROCESS_FAILED_KIND* value) {
  return valueOut(kind_, value);
}

}  // namespace corvane::standin
