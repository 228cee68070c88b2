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

void finishWithError(WebKitURISchemeRequest* request, const char* why) {
  GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_PERMISSION_DENIED, why);
  webkit_uri_scheme_request_finish_error(request, error);
  g_error_free(error);
}

void finishWithAnswer(WebKitURISchemeRequest* request, const std::string& origin,
                      const BridgeAnswer& answer) {
  nlohmann::json envelope = answer.resolved
                                ? nlohmann::json{{"ok", true}, {"value", answer.value}}
                                : nlohmann::json{{"ok", false}, {"error", answer.error}};
  const std::string text = envelope.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  GBytes* bytes = g_bytes_new(text.data(), text.size());
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  WebKitURISchemeResponse* response =
      webkit_uri_scheme_response_new(stream, static_cast<gint64>(text.size()));
  webkit_uri_scheme_response_set_content_type(response, "application/json");
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  // Whether a page may call is the policy's decision, made above; the echo only lets the calling
  // page read its own answer, refusals included.
  if (!origin.empty())
    soup_message_headers_append(headers, "Access-Control-Allow-Origin", origin.c_str());
  soup_message_headers_append(headers, "Cache-Control", "no-store");
  webkit_uri_scheme_response_set_http_headers(response, headers);
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(stream);
  g_bytes_unref(bytes);
}

void answerBridgeRequest(WebKitURISchemeRequest* request, gpointer data) {
  auto* state = static_cast<GtkWindowState*>(data);
  if (!state->alive || webkit_uri_scheme_request_get_web_view(request) != state->webView)
    return finishWithError(request, "no such web view");
  if (g_strcmp0(webkit_uri_scheme_request_get_http_method(request), "POST") != 0)
    return finishWithError(request, "bridge requests are POST requests");

  // The engine sets Origin from the sending document; a page cannot choose it.
  SoupMessageHeaders* headers = webkit_uri_scheme_request_get_http_headers(request);
  const char* origin = headers ? soup_message_headers_get_one(headers, "Origin") : nullptr;
  BridgeRequest bridged{readBody(request), origin ? origin : "", state->label, state->label};

  g_object_ref(request);
  const std::string echo = bridged.senderUrl;
  state->onBridgeRequest(bridged, [request, echo](std::optional<BridgeAnswer> answer) {
    if (answer)
      finishWithAnswer(request, echo, *answer);
    else
      finishWithError(request, "dropped");
    g_object_unref(request);
  });
}

}  // namespace

void registerBridgeScheme(WebKitWebContext* context, GtkWindowState& state) {
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, kBridgeScheme);
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, kBridgeScheme);
  webkit_web_context_register_uri_scheme(context, kBridgeScheme, answerBridgeRequest, &state,
                                         nullptr);
}

}  // namespace corvane
