#pragma once
// Arguments of the events that tell the program how the server answered a document: the document
// arrives (the server's, or the engine's error page), a download starts, a sign-in is asked for.
// What the program does with a download or a sign-in is recorded: left alone, the engine's flyout
// and its dialog would show.

#include <string>

#include "fake_object.hpp"
#include "platform/win32/wv2_runtime/wv2_api.hpp"

namespace corvane::standin {

class FakeContentLoadingEventArgs final : public FakeObject<ICoreWebView2ContentLoadingEventArgs> {
 public:
  FakeContentLoadingEventArgs(UINT64 id, bool errorPage);

  HRESULT STDMETHODCALLTYPE get_IsErrorPage(BOOL* value) override;
  HRESULT STDMETHODCALLTYPE get_NavigationId(UINT64* value) override;

 private:
  UINT64 id_;
  bool errorPage_;
};

class FakeDownloadStartingEventArgs final
    : public FakeObject<ICoreWebView2DownloadStartingEventArgs> {
 public:
  FakeDownloadStartingEventArgs();

  HRESULT STDMETHODCALLTYPE
  get_DownloadOperation(ICoreWebView2DownloadOperation** downloadOperation) override;
  HRESULT STDMETHODCALLTYPE get_Cancel(BOOL* cancel) override;
  HRESULT STDMETHODCALLTYPE put_Cancel(BOOL cancel) override;
  HRESULT STDMETHODCALLTYPE get_ResultFilePath(LPWSTR* resultFilePath) override;
  HRESULT STDMETHODCALLTYPE put_ResultFilePath(LPCWSTR resultFilePath) override;
  HRESULT STDMETHODCALLTYPE get_Handled(BOOL* handled) override;
  HRESULT STDMETHODCALLTYPE put_Handled(BOOL handled) override;
  HRESULT STDMETHODCALLTYPE GetDeferral(ICoreWebView2Deferral** deferral) override;
};

class FakeBasicAuthenticationRequestedEventArgs final
    : public FakeObject<ICoreWebView2BasicAuthenticationRequestedEventArgs> {
 public:
  explicit FakeBasicAuthenticationRequestedEventArgs(std::wstring uri);

  HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* value) override;
  HRESULT STDMETHODCALLTYPE get_Challenge(LPWSTR* challenge) override;
  HRESULT STDMETHODCALLTYPE
  get_Response(ICoreWebView2BasicAuthenticationResponse** response) override;
  HRESULT STDMETHODCALLTYPE get_Cancel(BOOL* cancel) override;
  HRESULT STDMETHODCALLTYPE put_Cancel(BOOL cancel) override;
  HRESULT STDMETHODCALLTYPE GetDeferral(ICoreWebView2Deferral** deferral) override;

 private:
  std::wstring uri_;
};

}  // namespace corvane::standin
