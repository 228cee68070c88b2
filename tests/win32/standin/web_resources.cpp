/*
 * Plays the engine's side of an intercepted request: the arguments object offers a GET request,
 * takes the program's response and describes it for the journal. A program that needs time takes a
 * deferral, whose completion runs the callback set with whenAnswered. The body is read only when
 * the response is described, so until then it stays in the program's stream.
 */
#include "web_resources.hpp"

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "out_text.hpp"

namespace corvane::standin {
namespace {

// Packs three bytes into 24 bits and emits four 6-bit digits, padding a short last group with '='.
// The single byte 0x4D becomes 0x4D0000, whose digits 19 and 16 give "TQ==". Empty input gives an
// empty string.
std::string base64(const std::vector<unsigned char>& bytes) {
  static constexpr char kDigits[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string text;
  // Rounds up to whole groups: 4 bytes give (4 + 2) / 3 * 4 = 8 characters.
  text.reserve((bytes.size() + 2) / 3 * 4);
  for (std::size_t at = 0; at < bytes.size(); at += 3) {
    const std::size_t left = bytes.size() - at;
    const unsigned value =
        bytes[at] << 16 | (left > 1 ? bytes[at + 1] << 8 : 0) | (left > 2 ? bytes[at + 2] : 0);
    text += kDigits[value >> 18 & 63];
    text += kDigits[value >> 12 & 63];
    text += left > 1 ? kDigits[value >> 6 & 63] : '=';
    text += left > 2 ? kDigits[value & 63] : '=';
  }
  return text;
}

// The runtime reads a response body from where the stream stands; so does the stand-in.
Event readBody(IStream* stream) {
  if (stream == nullptr) return nullptr;
  ULARGE_INTEGER position{};
  const LARGE_INTEGER stay{};
  // A move of zero from the current position only reports where the stream stands. It must come
  // before the reads, which advance the position; a program that forgot to rewind shows up as a
  // nonzero startedAt.
  stream->Seek(stay, STREAM_SEEK_CUR, &position);
  std::vector<unsigned char> bytes;
  std::array<unsigned char, 16384> chunk;
  for (;;) {
    ULONG read = 0;
    const HRESULT result = stream->Read(chunk.data(), chunk.size(), &read);
    bytes.insert(bytes.end(), chunk.begin(), chunk.begin() + read);
    // A failure part way drops the bytes gathered so far and reports the error code alone, so a
    // truncated body cannot pass for a whole one.
    if (FAILED(result)) return {{"readError", static_cast<unsigned long>(result)}};
    // Only a read of zero bytes ends the loop. A short read does not, since a stream may deliver
    // less than was asked for before its end.
    if (read == 0) break;
  }
  return {{"startedAt", position.QuadPart}, {"base64", base64(bytes)}};
}

}  // namespace

// A null reason becomes empty text because std::wstring cannot be built from a null pointer. The
// headers keep null apart from empty text, so the journal can show which was passed.
FakeWebResourceResponse::FakeWebResourceResponse(IStream* content, int status, LPCWSTR reason,
                                                 LPCWSTR headers)
    : FakeObject({IID_ICoreWebView2WebResourceResponse}),
      content_(ComPtr<IStream>::share(content)),
      status_(status),
      reason_(reason != nullptr ? reason : L""),
      headers_(textOf(headers)) {}

// Reading the body moves the program's stream and does not put it back, so a second call without a
// rewind reports a later start and only what remains.
Event FakeWebResourceResponse::describe() const {
  return {{"status", status_},
          {"reason", narrow(reason_)},
          {"headers", headers_},
          {"body", readBody(content_.get())}};
}

HRESULT FakeWebResourceResponse::get_Content(IStream** content) {
  if (content == nullptr) return E_POINTER;
  *content = ComPtr<IStream>(content_).detach();
  return S_OK;
}

HRESULT FakeWebResourceResponse::put_Content(IStream* content) {
  // Changes made after creation are journalled one by one, since describe shows only the final
  // state.
  record("responsePut", {{"property", "Content"}});
  content_ = ComPtr<IStream>::share(content);
  return S_OK;
}

HRESULT FakeWebResourceResponse::get_Headers(ICoreWebView2HttpResponseHeaders**) {
  return unimplemented("ICoreWebView2WebResourceResponse::get_Headers");
}

HRESULT FakeWebResourceResponse::get_StatusCode(int* statusCode) {
  return valueOut(status_, statusCode);
}

HRESULT FakeWebResourceResponse::put_StatusCode(int statusCode) {
  record("responsePut", {{"property", "StatusCode"}, {"value", statusCode}});
  status_ = statusCode;
  return S_OK;
}

HRESULT FakeWebResourceResponse::get_ReasonPhrase(LPWSTR* reasonPhrase) {
  return copyOut(reason_, reasonPhrase);
}

HRESULT FakeWebResourceResponse::put_ReasonPhrase(LPCWSTR reasonPhrase) {
  record("responsePut", {{"property", "ReasonPhrase"}, {"value", textOf(reasonPhrase)}});
  reason_ = reasonPhrase != nullptr ? reasonPhrase : L"";
  return S_OK;
}

FakeWebResourceRequest::FakeWebResourceRequest(std::wstring uri, std::wstring method)
    : FakeObject({IID_ICoreWebView2WebResourceRequest}),
      uri_(std::move(uri)),
      method_(std::move(method)) {}

HRESULT FakeWebResourceRequest::get_Uri(LPWSTR* uri) { return copyOut(uri_, uri); }

HRESULT FakeWebResourceRequest::put_Uri(LPCWSTR) {
  return unimplemented("ICoreWebView2WebResourceRequest::put_Uri");
}

HRESULT FakeWebResourceRequest::get_Method(LPWSTR* method) { return copyOut(method_, method); }

HRESULT FakeWebResourceRequest::put_Method(LPCWSTR) {
  return unimplemented("ICoreWebView2WebResourceRequest::put_Method");
}

// A GET carries no body.
HRESULT FakeWebResourceRequest::get_Content(IStream** content) {
  if (content == nullptr) return E_POINTER;
  *content = nullptr;
  return S_OK;
}

HRESULT FakeWebResourceRequest::put_Content(IStream*) {
  return unimplemented("ICoreWebView2WebResourceRequest::put_Content");
}

HRESULT FakeWebResourceRequest::get_Headers(ICoreWebView2HttpRequestHeaders**) {
  return unimplemented("ICoreWebView2WebResourceRequest::get_Headers");
}

FakeDeferral::FakeDeferral(std::function<void()> onComplete)
    : FakeObject({IID_ICoreWebView2Deferral}), onComplete_(std::move(onComplete)) {}

HRESULT FakeDeferral::Complete() {
  // Must be recorded before the exchange below empties the callback: the first Complete logs again
  // as false, a second one logs it as true.
  record("deferralComplete", {{"again", !onComplete_}});
  // The member is emptied before the callback runs, so a repeated or nested Complete cannot answer
  // twice. Once done goes out of scope, the reference it held to the event arguments is released
  // too.
  if (auto done = std::exchange(onComplete_, nullptr)) done();
  return S_OK;
}

FakeWebResourceRequestedEventArgs::FakeWebResourceRequestedEventArgs(
    std::wstring uri, COREWEBVIEW2_WEB_RESOURCE_CONTEXT context)
    : FakeObject({IID_ICoreWebView2WebResourceRequestedEventArgs}),
      request_(ComPtr<FakeWebResourceRequest>::adopt(
          new FakeWebResourceRequest(std::move(uri), L"GET"))),
      context_(context) {}

void FakeWebResourceRequestedEventArgs::whenAnswered(std::function<void()> done) {
  // Only stores the callback. Within this class a completed deferral is what runs it, so whoever
  // raises the event uses deferred() to tell whether to wait. It must be set before the deferral
  // completes.
  answered_ = std::move(done);
}

Event FakeWebResourceRequestedEventArgs::describeResponse() const {
  // Only the environment makes responses, so a response put here is the stand-in's own type.
  if (!response_) return nullptr;
  return static_cast<FakeWebResourceResponse*>(response_.get())->describe();
}

HRESULT FakeWebResourceRequestedEventArgs::get_Request(ICoreWebView2WebResourceRequest** request) {
  if (request == nullptr) return E_POINTER;
  *request = ComPtr<ICoreWebView2WebResourceRequest>::share(request_.get()).detach();
  return S_OK;
}

HRESULT FakeWebResourceRequestedEventArgs::get_Response(ICoreWebView2WebResourceResponse**) {
  return unimplemented("ICoreWebView2WebResourceRequestedEventArgs::get_Response");
}

HRESULT FakeWebResourceRequestedEventArgs::put_Response(
    ICoreWebView2WebResourceResponse* response) {
  response_ = ComPtr<ICoreWebView2WebResourceResponse>::share(response);
  return S_OK;
}

HRESULT FakeWebResourceRequestedEventArgs::GetDeferral(ICoreWebView2Deferral** deferral) {
  if (deferral == nullptr) return E_POINTER;
  record("deferralTaken");
  deferred_ = true;
  // The deferral holds a reference to these arguments, so they outlive the handler's return until
  // Complete is called or the deferral is destroyed.
  auto self = ComPtr<FakeWebResourceRequestedEventArgs>::share(this);
  *deferral = new FakeDeferral([self] {
    // Looked up at completion, not when the deferral is taken, so whenAnswered may be called in
    // between; with no callback set, completing does nothing here.
    if (self->answered_) self->answered_();
  });
  return S_OK;
}

HRESULT FakeWebResourceRequestedEventArgs::get_ResourceContext(
    COREWEBVIEW2_WEB_RESOURCE_CONTEXT* context) {
  return valueOut(context_, context);
}

}  // namespace corvane::standin
