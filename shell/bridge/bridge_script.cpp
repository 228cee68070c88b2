/*
 * Builds the JavaScript that sets up `window.__CORVANE_INTERNALS__`, by splicing a key and a
 * transport expression into a fixed script. In the page, invoke turns a command and its arguments
 * into JSON text, send takes that text with the key, and settle parses the answer text and
 * resolves or rejects the promise. Events come the other way: deliverEvent looks up the handlers
 * that addListener stored under the event's name and calls them.
 */
#include "shell/bridge/bridge_script.hpp"

#include "shell/seam/bridge_message.hpp"

namespace corvane {

// keyHex lands between double quotes, so it must hold no quote, backslash or line break; hex
// digits meet that. transport lands as bare source and must be one expression. The helpers are
// captured above send because transport may use them as soon as it is evaluated. invoke("x") sends
// {"cmd":"x","args":{}}. deliverEvent walks a copy of the handler map, so handlers may add or
// remove listeners meanwhile.
std::string bridgeScript(const std::string& keyHex, const std::string& transport) {
  // The key lives only in this closure and in the null-prototype header records the transport
  // builds; invoke's own source text names it but never shows it.
  return R"JS((() => {
  if (window.__CORVANE_INTERNALS__) return;
  const uncurry = Function.prototype.bind.bind(Function.prototype.call);
  const callFetch = uncurry(window.fetch);
  const promiseThen = uncurry(Promise.prototype.then);
  const responseText = uncurry(Response.prototype.text);
  const encodeComponent = encodeURIComponent;
  const stringify = JSON.stringify;
  const parse = JSON.parse;
  const PromiseCtor = Promise;
  const key = ")JS" +
         keyHex + R"JS(";
  const send = )JS" +
         transport + R"JS(;
  const listeners = new Map();
  let nextListener = 1;
  // The message is written by concatenation: no object that holds the key, or even the command,
  // goes through JSON.stringify (an Object.prototype.toJSON getter would see it).
  const messageText = (cmd, args) => {
    const cmdText = stringify(cmd);
    const argsText = stringify(args);
    return "{\"cmd\":" + (cmdText === undefined ? "null" : cmdText) +
      ",\"args\":" + (argsText === undefined ? "null" : argsText) + "}";
  };
  const settle = (text, resolve, reject, cmd) => {
    let answer;
    try {
      answer = parse(text);
    } catch (error) {
      reject(`the shell's answer to ${cmd} could not be read`);
      return;
    }
    if (answer !== null && typeof answer === "object" && answer.ok === true) resolve(answer.value);
    else reject(answer !== null && typeof answer === "object" ? answer.error : "no answer");
  };
  const invoke = (cmd, args = {}) => new PromiseCtor((resolve, reject) => {
    let message;
    try {
      message = messageText(cmd, args);
    } catch (error) {
      reject(`invalid args for command ${cmd}: ${error}`);
      return;
    }
    send(key, message, (text) => settle(text, resolve, reject, cmd),
      () => reject(`the shell did not answer ${cmd}`));
  });
  const addListener = (event, handler) => {
    const id = nextListener++;
    if (!listeners.has(event)) listeners.set(event, new Map());
    listeners.get(event).set(id, handler);
    return id;
  };
  const removeListener = (event, id) => {
    const handlers = listeners.get(event);
    if (handlers) handlers.delete(id);
  };
  const deliverEvent = (event, payload) => {
    const handlers = listeners.get(event);
    if (!handlers) return;
    for (const [id, handler] of [...handlers]) {
      try {
        handler({ event, id, payload });
      } catch (error) {
        console.error(error);
      }
    }
  };
  Object.defineProperty(window, "__CORVANE_INTERNALS__", {
    value: Object.freeze({ invoke, addListener, removeListener, deliverEvent }),
  });
})();
)JS";
}

}  // namespace corvane
