// The shell's own URI schemes: how a request to one is answered or refused.
#include "gtk_backend.hpp"
#include "os/glib_owners_linux.hpp"
#include "support/startup_timeline.hpp"

namespace corvane {
namespace {

// Runs for each request to the local origin's scheme. `data` is the weak window made at
// registration, so a request that outlives its window ends in an error instead of waiting without
// an answer.
void answerLocalRequest(WebKitURISchemeRequest* request, gpointer data) {
  const auto state = lockWindow(data);
  if (!state) return failSchemeRequest(request, "window closed");
  const char* url = webkit_uri_scheme_request_get_uri(request);
  finishSchemeRequest(request, state->callbacks.answerLocalRequest(url));
  markStartup("answered ", url);
}

}  // namespace

// Each registration gets a weak window of its own, which `deleteWeakWindow` frees when the engine
// drops the handler. The context therefore never keeps the window alive, and `answer` must lock
// `data` before using it.
void registerOwnScheme(WebKitWebContext* context, const char* scheme,
                       WebKitURISchemeRequestCallback answer,
                       const std::shared_ptr<GtkWindowState>& state) {
  // Secure, so pages on it get storage and module scripts; CORS-enabled, so fetch works.
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, scheme);
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme);
  webkit_web_context_register_uri_scheme(context, scheme, answer, newWeakWindow(state),
                                         deleteWeakWindow);
}

void registerLocalOriginScheme(WebKitWebContext* context, const std::string& scheme,
                               const std::shared_ptr<GtkWindowState>& state) {
  registerOwnScheme(context, scheme.c_str(), answerLocalRequest, state);
}

void finishSchemeRequest(WebKitURISchemeRequest* request, HttpResponse answer) {
  // The body is moved out first; from here on `answer` serves only for its status and headers.
  GBytes* body = takeBytes(std::move(answer.body));
  finishSchemeRequest(request, answer, body);
}

// Takes over the caller's reference to `body`, which the caller must not use or release
// afterwards. The size is read before that reference goes.
void finishSchemeRequest(WebKitURISchemeRequest* request, const HttpResponse& head, GBytes* body) {
  const gsize size = g_bytes_get_size(body);
  auto stream = GObjectPtr<GInputStream>::adopt(g_memory_input_stream_new_from_bytes(body));
  g_bytes_unref(body);  // the stream holds the bytes now
  auto response = GObjectPtr<WebKitURISchemeResponse>::adopt(
      webkit_uri_scheme_response_new(stream.get(), static_cast<gint64>(size)));
  webkit_uri_scheme_response_set_status(response.get(), head.status, nullptr);
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  // Appending keeps repeated names: two Set-Cookie entries both reach the response, where
  // replacing would leave just the last.
  for (const auto& [name, value] : head.headers) {
    soup_message_headers_append(headers, name.c_str(), value.c_str());
    // The match is case-sensitive, so only this exact spelling also sets the response's own
    // content type.
    if (name == "Content-Type")
      webkit_uri_scheme_response_set_content_type(response.get(), value.c_str());
  }
  webkit_uri_scheme_response_set_http_headers(response.get(), headers);  // takes the headers
  webkit_uri_scheme_request_finish_with_response(request, response.get());
}

void failSchemeRequest(WebKitURISchemeRequest* request, const char* why) {
  // The literal form copies `why` as it stands, so a percent sign in it is not read as a format.
  GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_FAILED, why);
  webkit_uri_scheme_request_finish_error(request, error);
  g_error_free(error);
}

}  // namespace corvane
