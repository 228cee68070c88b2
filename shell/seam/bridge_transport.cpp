#include "shell/seam/bridge_transport.hpp"

#include "shell/seam/bridge_message.hpp"

namespace corvane {

std::string schemeGetTransport(std::string_view endpoint) {
  // Each request gets its own address, and is sent and answered no-store, so the engine never
  // answers one from its cache. Both records are created without a prototype: the engine reads
  // them member by member, and an inherited getter would see the key.
  return R"JS((() => {
    let sequence = 0;
    return (key, message, onAnswer, onFailure) => {
      sequence += 1;
      const headers = { __proto__: null, ")JS" +
         std::string(kBridgeKeyHeader) + R"JS(": key };
      const init = { __proto__: null, method: "GET", headers, cache: "no-store",
        credentials: "omit", mode: "cors", redirect: "error" };
      const url = ")JS" +
         std::string(endpoint) + R"JS(" + sequence + "/" + encodeComponent(message);
      promiseThen(callFetch(window, url, init),
        (response) => { promiseThen(responseText(response), onAnswer, onFailure); }, onFailure);
    };
  })())JS";
}

std::string webMessageTransport() {
  // Only the string methods used on answers are taken at start; a page that replaces them later
  // can only confuse its own calls. Answers reach every listener of the document, so they carry
  // nothing but the id and the answer. The document's token (see bridge_message.hpp) is made and
  // introduced before any script of the page runs; every id carries it, so this document waits
  // only for answers to its own requests.
  return R"JS((() => {
    const webview = window.chrome && window.chrome.webview;
    if (!webview) return (key, message, onAnswer, onFailure) => onFailure();
    const post = uncurry(webview.postMessage);
    const listen = uncurry(webview.addEventListener);
    const indexOf = uncurry(String.prototype.indexOf);
    const slice = uncurry(String.prototype.slice);
    const pending = new Map();
    let sequence = 0;
    const bytes = new Uint8Array()JS" +
         std::to_string(kDocumentTokenDigits / 2) + R"JS();
    crypto.getRandomValues(bytes);
    let token = "";
    for (const byte of bytes) token += (byte < 16 ? "0" : "") + byte.toString(16);
    // `key` is the bridge script's own, defined before its transport.
    try {
      post(webview, key + " document " + token);
    } catch (error) {
      return (key, message, onAnswer, onFailure) => onFailure();
    }
    listen(webview, "message", (event) => {
      const data = event.data;
      if (typeof data !== "string") return;
      const space = indexOf(data, " ");
      if (space < 1) return;
      const id = slice(data, 0, space);
      const onAnswer = pending.get(id);
      if (!onAnswer) return;
      pending.delete(id);
      onAnswer(slice(data, space + 1));
    });
    return (key, message, onAnswer, onFailure) => {
      sequence += 1;
      const id = token + "." + sequence;
      pending.set(id, onAnswer);
      try {
        post(webview, key + " " + id + " " + message);
      } catch (error) {
        pending.delete(id);
        onFailure();
      }
    };
  })())JS";
}

}  // namespace corvane
