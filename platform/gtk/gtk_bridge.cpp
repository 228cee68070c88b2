#include <string>

#include "gtk_backend.hpp"
#include "shell/bridge.hpp"

namespace corvane {
namespace {

std::string readBody(WebKitURISchemeRequest* request) {
  GInputStream* stream = webkit_uri_scheme_request_get_http_body(request);
  std::string body;
  if (!stream) return body;
  char chunk[16384];
  // One byte past the limit is enough for the bridge to see the message is too large.
  while (body.size() <= kMaxBridgeMessageBytes) {
    gssize got = g_input_stream_read(stream, chunk, sizeof chunk, nullptr, nullptr);
    if (got <= 0) break;
    body.append(chunk, static_cast<std::size_t>(got));
  }
  g_object_unref(stream);
  return body;
}

HttpResponse toHttpResponse(const std::string& origin, const BridgeAnswer& answer) {
  nlohmann::json envelope = answer.resolved
                                ? nlohmann::json{{"ok", true}, {"value", answer.value}}
                                : nlohmann::json{{"ok", false}, {"error", answer.error}};
  const std::string text = envelope.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  HttpResponse response;
  response.headers = {{"Content-Type", "application/json"}, {"Cache-Control", "no-store"}};
  // Whether a page may call is the policy's decision, made above; the echo only lets the calling
  // page read its own answer, refusals included.
  if (!origin.empty()) response.headers.emplace_back("Access-Control-Allow-Origin", origin);
  response.body.assign(text.begin(), text.end());
  return response;
}

void answerBridgeRequest(WebKitURISchemeRequest* request, gpointer data) {
  auto* state = static_cast<GtkWindowState*>(data);
  if (!state->alive || webkit_uri_scheme_request_get_web_view(request) != state->webView)
    return failSchemeRequest(request, "no such web view");
  if (g_strcmp0(webkit_uri_scheme_request_get_http_method(request), "POST") != 0)
    return failSchemeRequest(request, "bridge requests are POST requests");

  // The engine sets Origin from the sending document; a page cannot choose it.
  SoupMessageHeaders* headers = webkit_uri_scheme_request_get_http_headers(request);
  const char* origin = headers ? soup_message_headers_get_one(headers, "Origin") : nullptr;
  BridgeRequest bridged{readBody(request), origin ? origin : "", state->label, state->label};

  g_object_ref(request);
  const std::string echo = bridged.senderUrl;
  state->onBridgeRequest(bridged, [request, echo](std::optional<BridgeAnswer> answer) {
    if (answer)
      finishSchemeRequest(request, toHttpResponse(echo, *answer));
    else
      failSchemeRequest(request, "dropped");
    g_object_unref(request);
  });
}

}  // namespace

void registerBridgeScheme(WebKitWebContext* context, GtkWindowState& state) {
  registerOwnScheme(context, kBridgeScheme, answerBridgeRequest, state);
}

}  // namespace corvane
