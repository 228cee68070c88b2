/*
 * Builds the page script that turns the browser's drag events into text messages. Each capture
 * listener on the window ignores untrusted events, then asks carriesFiles: a file drag is taken
 * from the page and reported, another drag goes on to the page, and a listener run last refuses
 * what nobody took. The listeners share startedHere, inside and the last reported position.
 * Entering a new element fires before leaving the old one, so crossing from one to another moves
 * inside from 1 to 2 and back to 1, and only the leave that brings it to 0 is reported.
 */
#include "shell/seam/file_drop_script.hpp"

namespace corvane {

// Both arguments land unescaped between double quotes in the script, so neither may hold a quote,
// a backslash or a line break. uncurry(f) gives a function that takes the object first, so
// preventDefault(event) looks nothing up on the event. listenLast removes before it adds, because
// adding a listener already registered leaves it in its old place. In dragleave carriesFiles must
// be read before startedHere is cleared, or the last leave of the page's own drag could pass for a
// file drag's. Positions are scaled before rounding: clientX 101 at a ratio of 1.5 is 151.5,
// reported as 152.
std::string fileDropScript(std::string_view keyHex, std::string_view documentOrigin) {
  // What the listeners read and call is taken before any page script runs: a page that replaces
  // a getter later cannot make a file drag look like another, nor keep it from being cancelled.
  return R"JS((() => {
  const uncurry = Function.prototype.bind.bind(Function.prototype.call);
  const getter = (proto, name) => uncurry(Object.getOwnPropertyDescriptor(proto, name).get);
  const dataTransferOf = getter(DragEvent.prototype, "dataTransfer");
  const typesOf = getter(DataTransfer.prototype, "types");
  const filesOf = getter(DataTransfer.prototype, "files");
  const setDropEffect = uncurry(Object.getOwnPropertyDescriptor(DataTransfer.prototype,
    "dropEffect").set);
  const clientX = getter(MouseEvent.prototype, "clientX");
  const clientY = getter(MouseEvent.prototype, "clientY");
  // An event's own getter, not one of its prototype's: the engine sets it, a page cannot.
  const isTrusted = getter(new Event("dragstart"), "isTrusted");
  const defaultPrevented = getter(Event.prototype, "defaultPrevented");
  const targetOf = getter(Event.prototype, "target");
  const matches = uncurry(Element.prototype.matches);
  const preventDefault = uncurry(Event.prototype.preventDefault);
  const stopImmediatePropagation = uncurry(Event.prototype.stopImmediatePropagation);
  const listen = uncurry(EventTarget.prototype.addEventListener);
  const unlisten = uncurry(EventTarget.prototype.removeEventListener);
  const indexOf = uncurry(Array.prototype.indexOf);
  const round = Math.round;
  const ratio = () => window.devicePixelRatio || 1;
  const webview = window.chrome && window.chrome.webview;
  const post = webview && typeof webview.postMessage === "function"
    ? uncurry(webview.postMessage) : null;
  const postWithFiles = webview && typeof webview.postMessageWithAdditionalObjects === "function"
    ? uncurry(webview.postMessageWithAdditionalObjects) : null;
  const key = ")JS" +
         std::string(keyHex) + R"JS(";
  // Only the window's own document of the shell's origin reports; the shell checks again.
  const reports = post !== null && window.top === window.self &&
    window.location.origin === ")JS" +
         std::string(documentOrigin) + R"JS(";
  // A drag out of this document is the page's, files or not, for as long as it stays over the
  // document: one that comes in from elsewhere (a frame, another program) is never taken for it,
  // whether or not its end was heard.
  let startedHere = false;
  let inside = 0;  // enters less leaves: the pointer crosses elements inside the page
  let lastX = null;
  let lastY = null;
  const carriesFiles = (event) => {
    const data = dataTransferOf(event);
    return !startedHere && data !== null && indexOf(typesOf(data), "Files") >= 0;
  };
  const report = (kind, event, files) => {
    if (!reports) return;
    let text = key + " " + kind;
    if (event !== null) {
      lastX = round(clientX(event) * ratio());
      lastY = round(clientY(event) * ratio());
      text += " " + lastX + " " + lastY;
    }
    try {
      if (files !== undefined && postWithFiles !== null) postWithFiles(webview, text, files);
      else post(webview, text);
    } catch (error) {
      // The shell is not listening any more; the drag stays cancelled all the same.
    }
  };
  const take = (event) => {
    preventDefault(event);
    stopImmediatePropagation(event);
  };
  // A null prototype: nothing a page puts on Object.prototype reads as one of the options.
  const once = { __proto__: null, once: true };
  // Runs after the page's own listeners on the window: moved behind those added since.
  const listenLast = (type, listener) => {
    unlisten(window, type, listener);
    listen(window, type, listener, once);
  };
  const editable = (target) => {
    try {
      return matches(target, ":read-write");
    } catch (error) {
      return false;  // not an element
    }
  };
  // What a page does not take of a drop from elsewhere, the engine would open in the page's
  // place (a link, an address): nothing is dropped there. Fields still take text.
  const leftToEngine = (event) => !defaultPrevented(event) && !editable(targetOf(event));
  const refuseUntakenOver = (event) => {
    if (!leftToEngine(event)) return;
    preventDefault(event);
    setDropEffect(dataTransferOf(event), "none");
  };
  const refuseUntakenDrop = (event) => {
    if (leftToEngine(event)) preventDefault(event);
  };
  // A start the page cancels is no drag, and no end follows it.
  const settleStart = (event) => { startedHere = !defaultPrevented(event); };
  const ended = (event) => {
    if (!isTrusted(event)) return;
    startedHere = false;
    inside = 0;
  };
  listen(window, "dragstart", (event) => {
    if (!isTrusted(event)) return;
    startedHere = false;
    inside = 0;
    listenLast("dragstart", settleStart);
    // A source taken out of the document during the drag hears its end alone.
    listen(targetOf(event), "dragend", ended, once);
  }, true);
  listen(window, "dragend", ended, true);
  listen(window, "dragenter", (event) => {
    if (!isTrusted(event)) return;
    inside += 1;
    if (!carriesFiles(event)) return;
    take(event);
    setDropEffect(dataTransferOf(event), "copy");
    if (inside === 1) report("drag-enter", event);
  }, true);
  listen(window, "dragover", (event) => {
    if (!isTrusted(event)) return;
    if (!carriesFiles(event)) {
      listenLast("dragover", refuseUntakenOver);
      return;
    }
    take(event);
    setDropEffect(dataTransferOf(event), "copy");
    const x = round(clientX(event) * ratio());
    const y = round(clientY(event) * ratio());
    if (x !== lastX || y !== lastY) report("drag-over", event);
  }, true);
  listen(window, "dragleave", (event) => {
    if (!isTrusted(event)) return;
    const files = carriesFiles(event);
    inside = inside > 0 ? inside - 1 : 0;
    if (inside === 0) startedHere = false;
    if (!files) return;
    stopImmediatePropagation(event);
    if (inside > 0) return;
    report("drag-leave", null);
    lastX = null;
    lastY = null;
  }, true);
  listen(window, "drop", (event) => {
    if (!isTrusted(event)) return;
    inside = 0;
    if (!carriesFiles(event)) {
      startedHere = false;
      listenLast("drop", refuseUntakenDrop);
      return;
    }
    take(event);
    report("drag-drop", event, filesOf(dataTransferOf(event)));
    lastX = null;
    lastY = null;
  }, true);
})();
)JS";
}

}  // namespace corvane
