#include "shell/seam/file_drop_script.hpp"

namespace corvane {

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
  const preventDefault = uncurry(Event.prototype.preventDefault);
  const stopImmediatePropagation = uncurry(Event.prototype.stopImmediatePropagation);
  const listen = uncurry(EventTarget.prototype.addEventListener);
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
  let startedHere = false;  // a drag out of this document is the page's, files or not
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
  const ended = () => { startedHere = false; };
  listen(window, "dragstart", (event) => {
    startedHere = true;
    // A source taken out of the document during the drag hears its end alone.
    listen(event.target, "dragend", ended, { once: true });
  }, true);
  listen(window, "dragend", ended, true);
  listen(window, "dragenter", (event) => {
    if (!carriesFiles(event)) return;
    take(event);
    setDropEffect(dataTransferOf(event), "copy");
    inside += 1;
    if (inside === 1) report("drag-enter", event);
  }, true);
  listen(window, "dragover", (event) => {
    if (!carriesFiles(event)) return;
    take(event);
    setDropEffect(dataTransferOf(event), "copy");
    const x = round(clientX(event) * ratio());
    const y = round(clientY(event) * ratio());
    if (x !== lastX || y !== lastY) report("drag-over", event);
  }, true);
  listen(window, "dragleave", (event) => {
    if (!carriesFiles(event)) return;
    stopImmediatePropagation(event);
    inside = inside > 0 ? inside - 1 : 0;
    if (inside > 0) return;
    report("drag-leave", null);
    lastX = null;
    lastY = null;
  }, true);
  listen(window, "drop", (event) => {
    if (!carriesFiles(event)) {
      startedHere = false;
      return;
    }
    take(event);
    inside = 0;
    report("drag-drop", event, filesOf(dataTransferOf(event)));
    lastX = null;
    lastY = null;
  }, true);
})();
)JS";
}

}  // namespace corvane
