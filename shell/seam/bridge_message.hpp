#pragma once
// The bridge's wire forms, read and written here for every backend and for the page script:
// - a request is the per-run key, carried in a field of the transport's own (never inside the
//   message), and the message text {"cmd": <name>, "args": <object>};
// - an answer is {"ok": true, "value": <result>} or {"ok": false, "error": <text>}, made by the
//   shell (shell/bridge/bridge_json.hpp); here it is text that the backends pass on.
// On Linux a request is a GET to the bridge's scheme whose path carries the message; the key
// travels in a request header. A GET has no body, so no page-chosen body ever reaches the engine.
// On Windows a request is one web message, the string "<key> <id> <message>", and its answer the
// web message "<id> <answer>"; the id matches the two.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "shell/seam/http_response.hpp"

namespace corvane {

inline constexpr std::string_view kBridgeKeyHeader = "Corvane-Bridge-Key";
// An answer's text may hold this many bytes. The largest picture's pixels as numbers would take
// half a gigabyte and minutes of the page's and the program's time; a quarter of that picture
// (over 16 million numbers) still fits.
inline constexpr std::size_t kMaxBridgeAnswerBytes = 64u << 20;

// An answer as it crosses the seam: its text, in the form above, made by the shell (sealed where
// the command ran). A backend hands it to the page as it is, and keeps `hold` for as long as it
// (or its engine) keeps the text: the shell counts a large answer's bytes until then.
struct BridgeAnswerText {
  std::string text;
  std::shared_ptr<const void> hold;
};

struct BridgeRequest {
  std::string key;  // the per-run key as the transport carried it
  // The message text {"cmd", "args"}; nothing when the transport could not read one.
  std::optional<std::string> message;
  std::string senderUrl;    // the engine's account of the sending document, never the page's
  std::string windowLabel;  // of the window and web view the request came through
  std::string webviewLabel;
  // The shell's number for the document the view showed when the request arrived; set by the
  // shell, not the backend.
  std::uint64_t document = 0;
};

// Called once per request on the UI thread; nothing means the request was dropped unanswered.
using BridgeReply = std::function<void(std::optional<BridgeAnswerText>)>;

// The head of an answer where a request is an HTTP request (Linux): JSON, never stored, and
// readable by the calling page: `senderOrigin` (the engine's Origin of the request) is echoed
// when there is one. Whether a page may call at all is the policy's decision, made above; the
// echo only lets the calling page read its own answer, refusals included.
HttpResponse bridgeAnswerHead(std::string_view senderOrigin);

// The message carried by a request URL of the form <endpoint><id>/<percent-encoded message>;
// nothing when the URL has another form. The id only keeps each request distinct.
std::optional<std::string> bridgeMessageFromUrl(std::string_view url, std::string_view endpoint);

// Web messages name no document: each document's copy of the shell's script gives itself a token
// of kDocumentTokenDigits lower-case hex digits, introduces itself with it first
// ("<key> document <token>") and puts it in the id of every request ("<key> <token>.<n> <message>",
// n decimal). Answers echo the whole id ("<id> <answer>"): a document waits only on ids with its
// own token, so no other document can take its answer.
inline constexpr std::size_t kDocumentTokenDigits = 32;

// A request as a web message carries it.
struct BridgeWebMessage {
  std::string key;
  std::string id;        // "<token>.<n>", echoed in the answer
  std::string document;  // the token
  std::string message;
};

// Nothing when the text has not the request's form; such a message cannot be answered.
std::optional<BridgeWebMessage> parseBridgeWebMessage(std::string_view text);
std::string encodeBridgeWebMessageAnswer(std::string_view id, const BridgeAnswerText& answer);

// A document's introduction: its key and token; nothing when the text is not one.
struct DocumentIntroduction {
  std::string key;
  std::string document;
};
std::optional<DocumentIntroduction> parseDocumentIntroduction(std::string_view text);

// Which document a view or a frame shows, as far as its messages tell. The engine says when the
// document is replaced; the first introduction after that names the new one (the shell's script
// runs before any script of the page, so its introduction is the document's first message).
// Only the named document's requests are carried out and answered: one that was replaced, even
// by a document of the same address, gets nothing.
class DocumentTokens {
 public:
  // The document was replaced, or the process that held it ended.
  void replaced() { current_.reset(); }
  // Whether the introduced document is now the one shown: only the first after a replacement is.
  bool introduce(std::string_view token);
  bool isCurrent(std::string_view token) const { return current_ && *current_ == token; }

 private:
  std::optional<std::string> current_;
};

}  // namespace corvane
