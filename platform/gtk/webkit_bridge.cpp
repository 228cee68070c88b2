// The bridge's endpoint on Linux: pages GET ipc://localhost/<n>/<message> with the key in a
// request header. The engine sets Origin from the sending document; a page cannot choose it.
#include <memory>
#include <optional>
#include <string>

#include "gtk_backend.hpp"
#include "os/glib_owners_linux.hpp"

namespace corvane {
namespace {

// An answer as takeBytes keeps it: its text, and its hold for as long as the engine reads it.
struct HeldAnswer {
  BridgeAnswerText answer;
  const char* data() const { return answer.text.data(); }
  std::size_t size() const { return answer.text.size(); }
};

// The answer's text goes to the engine as it is: the UI thread never copies a large answer.
void finishBridgeRequest(WebKitURISchemeRequest* request, const std::string& origin,
                         BridgeAnswerText answer) {
  finishSchemeRequest(request, bridgeAnswerHead(origin), takeBytes(HeldAnswer{std::move(answer)}));
}

std::string header(SoupMessageHeaders* headers, const char* name) {
  const char* value = headers ? soup_message_headers_get_one(headers, name) : nullptr;
  return value ? value : "";
}

void answerBridgeRequest(WebKitURISchemeRequest* request, gpointer data) {
  const auto state = lockWindow(data);
  if (!state) return failSchemeRequest(request, "no such web view");
  // The window's own view, or a pop-up it opened: they share the engine's context and with it
  // this endpoint. A pop-up's calls go to the shell under its own label, which no grant names.
  WebKitWebView* sender = webkit_uri_scheme_request_get_web_view(request);
  const std::optional<std::string> label =
      sender == state->webView ? std::optional(state->label) : state->backend->popupLabel(sender);
  if (!label) return failSchemeRequest(request, "no such web view");
  // Never read a request body: WebKitGTK crashes reading some (a Blob, a file in FormData), and
  // any page can send one. The shell's own script sends none.
  if (g_strcmp0(webkit_uri_scheme_request_get_http_method(request), "GET") != 0)
    return failSchemeRequest(request, "bridge requests are GET requests");

  SoupMessageHeaders* headers = webkit_uri_scheme_request_get_http_headers(request);
  static const std::string keyHeader(kBridgeKeyHeader);
  BridgeRequest bridged{
      header(headers, keyHeader.c_str()),
      bridgeMessageFromUrl(webkit_uri_scheme_request_get_uri(request), bridgeEndpoint()),
      header(headers, "Origin"), *label, *label};

  // The answer may come later, from a worker's result; the request stays alive until then. The
  // reply is copied with its function, so the reference is shared between the copies.
  auto held = std::make_shared<GObjectPtr<WebKitURISchemeRequest>>(
      GObjectPtr<WebKitURISchemeRequest>::share(request));
  const std::string echo = bridged.senderUrl;
  state->callbacks.onBridgeRequest(bridged, [held, echo](std::optional<BridgeAnswerText> answer) {
    if (answer)
      finishBridgeRequest(held->get(), echo, std::move(*answer));
    else
      failSchemeRequest(held->get(), "dropped");
  });
}

}  // namespace

const std::string& bridgeEndpoint() {
  static const std::string endpoint = std::string(kBridgeScheme) + "://localhost/";
  return endpoint;
}

void registerBridgeScheme(WebKitWebContext* context, const std::shared_ptr<GtkWindowState>& state) {
  registerOwnScheme(context, kBridgeScheme, answerBridgeRequest, state);
}

}  // namespace corvane
