// Requests under https://corvane.localhost/ never reach the network: the engine hands each one
// to the shell's responder through its resource filter.
// The backend header brings <windows.h>, which the other system headers need first.
#include "platform/win32/win32_backend.hpp"

#include <shlwapi.h>

#include "os/wide_text.hpp"
#include "platform/win32/wv2_runtime/com_handler.hpp"

namespace corvane {
namespace {

ComPtr<ICoreWebView2WebResourceResponse> toEngineResponse(ICoreWebView2Environment& environment,
                                                          const HttpResponse& answer) {
  ComPtr<IStream> body = ComPtr<IStream>::adopt(
      SHCreateMemStream(answer.body.data(), static_cast<UINT>(answer.body.size())));
  ComPtr<ICoreWebView2WebResourceResponse> response;
  if (!body) return response;
  environment.CreateWebResourceResponse(body.get(), answer.status,
                                        widen(reasonPhrase(answer.status)).c_str(),
                                        widen(headerBlock(answer)).c_str(), response.put());
  return response;
}

}  // namespace

Result<void> serveLocalOrigin(const std::shared_ptr<Win32WindowState>& state) {
  const std::string root = state->origin.rootUrl();
  std::weak_ptr<Win32WindowState> weak = state;
  auto handler = makeHandler<ICoreWebView2WebResourceRequestedEventHandler>(
      IID_ICoreWebView2WebResourceRequestedEventHandler,
      [weak, root](ICoreWebView2*, ICoreWebView2WebResourceRequestedEventArgs* args) {
        auto state = weak.lock();
        if (!state || !state->environment || !args) return;
        ComPtr<ICoreWebView2WebResourceRequest> request;
        if (FAILED(args->get_Request(request.put())) || !request) return;
        LPWSTR uri = nullptr;
        if (FAILED(request->get_Uri(&uri))) return;
        const std::string url = takeCoTaskString(uri);
        // The filter's wildcard is the engine's; only the origin itself is the shell's to answer.
        if (!url.starts_with(root)) return;
        auto response =
            toEngineResponse(*state->environment.get(), state->callbacks.answerLocalRequest(url));
        if (response) args->put_Response(response.get());
      });
  EventRegistrationToken token{};
  HRESULT hr = state->webView->add_WebResourceRequested(handler.get(), &token);
  if (SUCCEEDED(hr))
    hr = state->webView->AddWebResourceRequestedFilter(widen(root + "*").c_str(),
                                                       COREWEBVIEW2_WEB_RESOURCE_CONTEXT_ALL);
  if (FAILED(hr))
    return makeError("the local origin could not be served (" + describeHresult(hr) + ")");
  return {};
}

}  // namespace corvane
