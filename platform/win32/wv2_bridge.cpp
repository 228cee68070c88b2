// Bridge requests arrive as web messages. The caller is the document the engine says sent the
// message; nothing the page wrote into the message decides it.
#include <cstdio>

#include "os/wide_text.hpp"
#include "platform/win32/win32_backend.hpp"
#include "platform/win32/wv2_runtime/com_handler.hpp"
#include "support/url.hpp"

namespace corvane {
namespace {

std::string messageSource(ICoreWebView2WebMessageReceivedEventArgs& args) {
  LPWSTR source = nullptr;
  if (FAILED(args.get_Source(&source))) return "";
  return takeCoTaskString(source);
}

// A message that is not a string (a page may post any value) reads as nothing.
std::optional<std::string> messageText(ICoreWebView2WebMessageReceivedEventArgs& args) {
  LPWSTR text = nullptr;
  if (FAILED(args.TryGetWebMessageAsString(&text)) || !text) {
    if (text) CoTaskMemFree(text);
    return std::nullopt;
  }
  return takeCoTaskString(text);
}

// Whether the view's document now has the origin of `url`.
bool showsOriginOf(Win32WindowState& state, const std::string& url) {
  LPWSTR current = nullptr;
  return state.webView && SUCCEEDED(state.webView->get_Source(&current)) &&
         sameOrigin(takeCoTaskString(current), url);
}

void onBridgeMessage(const std::shared_ptr<Win32WindowState>& state,
                     ICoreWebView2WebMessageReceivedEventArgs& args) {
  const std::string source = messageSource(args);
  const auto text = messageText(args);
  const auto parsed = text ? parseBridgeWebMessage(*text) : std::nullopt;
  if (!parsed) {
    // No id to answer to, and no key: nothing of the shell's own sent it.
    std::fprintf(stderr, "bridge: dropped a web message without the request form from %s\n",
                 source.c_str());
    return;
  }
  // A message can arrive after its document was replaced: the page that sent it is gone, and
  // what it asks for (listeners, menus, events, pictures) must not land in the page now shown.
  if (!showsOriginOf(*state, source)) {
    std::fprintf(stderr, "bridge: dropped a message from %s: the view shows another page now\n",
                 source.c_str());
    return;
  }
  BridgeRequest request{parsed->key, parsed->message, source, state->label, state->label};
  std::weak_ptr<Win32WindowState> weak = state;
  const std::string id = parsed->id;
  state->callbacks.onBridgeRequest(request, [weak, id, source](std::optional<BridgeAnswer> answer) {
    auto state = weak.lock();
    if (!answer || !state || !state->webView) return;
    // The answer goes to whatever document the view shows now; a document of another origin
    // that replaced the sender must not read what was meant for it.
    if (!showsOriginOf(*state, source)) return;
    state->webView->PostWebMessageAsString(
        widen(encodeBridgeWebMessageAnswer(id, *answer)).c_str());
  });
}

}  // namespace

Result<void> listenForBridgeMessages(const std::shared_ptr<Win32WindowState>& state) {
  std::weak_ptr<Win32WindowState> weak = state;
  auto handler = makeHandler<ICoreWebView2WebMessageReceivedEventHandler>(
      IID_ICoreWebView2WebMessageReceivedEventHandler,
      [weak](ICoreWebView2*, ICoreWebView2WebMessageReceivedEventArgs* args) {
        auto state = weak.lock();
        if (state && args) onBridgeMessage(state, *args);
      });
  EventRegistrationToken token{};
  const HRESULT hr = state->webView->add_WebMessageReceived(handler.get(), &token);
  if (FAILED(hr))
    return makeError("the bridge could not listen for messages (" + describeHresult(hr) + ")");
  return {};
}

}  // namespace corvane
