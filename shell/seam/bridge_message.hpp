#pragma once
// The bridge's wire forms, read and written here for every backend and for the page script:
// - a request is the per-run key, carried in a field of the transport's own (never inside the
//   message), and the message text {"cmd": <name>, "args": <object>};
// - an answer is {"ok": true, "value": <result>} or {"ok": false, "error": <text>}.
// On Linux a request is a GET to the bridge's scheme whose path carries the message; the key
// travels in a request header. A GET has no body, so no page-chosen body ever reaches the engine.
// On Windows a request is one web message, the string "<key> <id> <message>", and its answer the
// web message "<id> <answer>"; the id matches the two.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace corvane {

inline constexpr std::string_view kBridgeKeyHeader = "Corvane-Bridge-Key";
// An answer's text may hold this many bytes. The largest picture's pixels as numbers would take
// half a gigabyte and minutes of the page's and the program's time; a quarter of that picture
// (over 16 million numbers) still fits.
inline constexpr std::size_t kMaxBridgeAnswerBytes = 64u << 20;

// Resolves the page's promise with `value`, or rejects it with `error`. A value that is a JSON
// byte string (nlohmann::json::binary) reaches the page as an array of numbers from 0 to 255: a
// command can hand over pixels without building a JSON number for each byte.
struct BridgeAnswer {
  bool resolved = false;
  nlohmann::json value;
  std::string error;
  // The answer's text once it was encoded where the command ran (sealBridgeAnswer); `value` is
  // then null and the UI thread only passes the text on.
  std::optional<std::string> text;

  static BridgeAnswer resolve(nlohmann::json value) { return {true, std::move(value), {}, {}}; }
  static BridgeAnswer reject(std::string error) { return {false, nullptr, std::move(error), {}}; }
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
using BridgeReply = std::function<void(std::optional<BridgeAnswer>)>;
// The answer's JSON text. Text that is not UTF-8 (a command's result read from a file name,
// say) goes out with U+FFFD in its place rather than failing the answer. An answer whose text
// would be longer than kMaxBridgeAnswerBytes is a rejection instead: "the answer of <n> bytes is
// over the bridge's limit of <limit> bytes"; a byte string's length is counted before any text
// is written.
std::string encodeBridgeAnswer(const BridgeAnswer& answer,
                               std::size_t limit = kMaxBridgeAnswerBytes);
// The same text, taken from a sealed answer rather than copied.
std::string takeBridgeAnswerText(BridgeAnswer&& answer);
// The answer with its text made now and its value freed: called on the thread that ran the
// command, so that neither the encoding nor the freeing of a large result holds up the UI thread.
BridgeAnswer sealBridgeAnswer(BridgeAnswer answer, std::size_t limit = kMaxBridgeAnswerBytes);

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
std::string encodeBridgeWebMessageAnswer(std::string_view id, BridgeAnswer answer);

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

// JSON text with every lone UTF-16 surrogate escape ("\ud800" without its other half, as
// JSON.stringify writes a cut string) replaced by "\ufffd", so that a strict parser accepts it
// and the command sees U+FFFD where the lone half was. Everything else is left as written.
std::string replaceLoneSurrogateEscapes(std::string_view json);

// Nesting depth of a JSON text, looking only at brackets outside strings. Lets the bridge refuse
// pathological input before a parser sees it.
int jsonNestingDepth(std::string_view text);

}  // namespace corvane
