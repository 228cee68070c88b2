#pragma once
// A synthetic request, its event arguments and the response the program makes for it.

#include <functional>
#include <string>

#include "fake_object.hpp"
#include "journal.hpp"
#include "os/com_ptr_win32.hpp"
#include "platform/win32/wv2_runtime/wv2_api.hpp"

namespace corvane::standin {

class FakeWebResourceResponse final : public FakeObject<ICoreWebView2WebResourceResponse> {
 public:
  FakeWebResourceResponse(IStream* content, int status, LPCWSTR reason, LPCWSTR headers);

  // What the program put, for the journal: status, reason, headers text exactly as passed to
  // CreateWebResourceResponse, and the body read from the stream's current position.
  Event describe() const;

  HRESULT STDMETHODCALLTYPE get_Content(IStream** content) override;
  HRESULT STDMETHODCALLTYPE put_Content(IStream* content) override;
  HRESULT STDMETHODCALLTYPE get_Headers(ICoreWebView2HttpResponseHeaders** headers) override;
  HRESULT STDMETHODCALLTYPE get_StatusCode(int* statusCode) override;
  HRESULT STDMETHODCALLTYPE put_StatusCode(int statusCode) override;
  HRESULT STDMETHODCALLTYPE get_ReasonPhrase(LPWSTR* reasonPhrase) override;
  HRESULT STDMETHODCALLTYPE put_ReasonPhrase(LPCWSTR reasonPhrase) override;

 private:
  ComPtr<IStream> content_;
  int status_;
  std::wstring reason_;
  Event headers_;  // the text as given, or null
};

class FakeWebResourceRequest final : public FakeObject<ICoreWebView2WebResourceRequest> {
 public:
  FakeWebResourceRequest(std::wstring uri, std::wstring method);

  HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) override;
  HRESULT STDMETHODCALLTYPE put_Uri(LPCWSTR uri) override;
  HRESULT STDMETHODCALLTYPE get_Method(LPWSTR* method) override;
  HRESULT STDMETHODCALLTYPE put_Method(LPCWSTR method) override;
  HRESULT STDMETHODCALLTYPE get_Content(IStream** content) override;
  HRESULT STDMETHODCALLTYPE put_Content(IStream* content) override;
  HRESULT STDMETHODCALLTYPE get_Headers(ICoreWebView2HttpRequestHeaders** headers) override;

 private:
  std::wstring uri_;
  std::wstring method_;
};

class FakeDeferral final : public FakeObject<ICoreWebView2Deferral> {
 public:
  explicit FakeDeferral(std::function<void()> onComplete);
  HRESULT STDMETHODCALLTYPE Complete() override;

 private:
  std::function<void()> onComplete_;
};

class FakeWebResourceRequestedEventArgs final
    : public FakeObject<ICoreWebView2WebResourceRequestedEventArgs> {
 public:
  FakeWebResourceRequestedEventArgs(std::wstring uri, COREWEBVIEW2_WEB_RESOURCE_CONTEXT context);

  // Called once the program is done with the request: after its handler returned, or after it
  // completed the deferral it took.
  void whenAnswered(std::function<void()> done);
  bool deferred() const { return deferred_; }
  // What the program put as the response, or null.
  Event describeResponse() const;

  HRESULT STDMETHODCALLTYPE get_Request(ICoreWebView2WebResourceRequest** request) override;
  HRESULT STDMETHODCALLTYPE get_Response(ICoreWebView2WebResourceResponse** response) override;
  HRESULT STDMETHODCALLTYPE put_Response(ICoreWebView2WebResourceResponse* response) override;
  HRESULT STDMETHODCALLTYPE GetDeferral(ICoreWebView2Deferral** deferral) override;
  HRESULT STDMETHODCALLTYPE
  get_ResourceContext(COREWEBVIEW2_WEB_RESOURCE_CONTEXT* context) override;

 private:
  ComPtr<FakeWebResourceRequest> request_;
  COREWEBVIEW2_WEB_RESOURCE_CONTEXT context_;
  ComPtr<ICoreWebView2WebResourceResponse> response_;
  bool deferred_ = false;
  std::function<void()> answered_;
};

}  // namespace corvane::standin
