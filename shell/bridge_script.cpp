/*
 * Produces the page script that defines `window.__CORVANE_INTERNALS__`. invoke packs key, command
 * and arguments into one JSON text, gives it to send and unwraps the parsed answer, while the
 * listener functions share a map from event name to handlers by id.
 */
#include "bridge_script.hpp"

namespace corvane {

// keyHex goes inside double quotes and must hold nothing that ends or escapes the string.
// Arguments that cannot be stringified, such as a cycle, reject before anything is sent. Both
// handlers go to one then, so the shell's own error is not replaced by "did not answer".
std::string bridgeScript(const std::string& keyHex, const std::string& transport) {
  // The key lives only in this closure; pages reach the bridge through invoke, never the key.
  return R"JS((() => {
  if (window.__CORVANE_INTERNALS__) return;
  const key = ")JS" +
         keyHex + R"JS(";
  const send = )JS" +
         transport + R"JS(;
  const listeners = new Map();
  let nextListener = 1;
  const invoke = (cmd, args = {}) => {
    let body;
    try {
      body = JSON.stringify({ key, cmd, args });
    } catch (error) {
      return Promise.reject(`invalid args for command ${cmd}: ${error}`);
    }
    return send(body).then(
      (answer) => (answer && answer.ok ? answer.value : Promise.reject(answer ? answer.error : "no answer")),
      () => Promise.reject(`the shell did not answer ${cmd}`));
  };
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
