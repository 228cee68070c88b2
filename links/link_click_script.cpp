#include "link_click_script.hpp"

namespace corvane {

std::string linkClickScript() {
  // Runs after the bridge script and before the page's own scripts, so what it captures here is
  // the engine's own. The listener is on window in the bubbling phase: a page listener that
  // prevents the click or stops its propagation sees it first and wins. The address is sent as
  // the parsed URL's href, which is what serialising the URL object would give, without asking a
  // prototype the page may have replaced since.
  return R"JS((() => {
  const internals = window.__CORVANE_INTERNALS__;
  if (!internals) return;
  const invoke = internals.invoke;
  const URLCtor = URL;
  const NodeCtor = Node;
  const primaryButton = 0;
  const linkName = "A";
  const newWindowTarget = "_blank";
  const schemes = ["http:", "https:", "mailto:", "tel:"];
  const isLink = (node) => node instanceof NodeCtor && node.nodeName.toUpperCase() === linkName;
  window.addEventListener("click", (event) => {
    if (event.defaultPrevented || event.button !== primaryButton || event.metaKey ||
        event.altKey) return;
    const link = event.composedPath().find(isLink);
    if (!link || !link.href) return;
    if (link.target !== newWindowTarget && !event.ctrlKey && !event.shiftKey) return;
    const url = new URLCtor(link.href);
    if (!schemes.includes(url.protocol)) return;
    event.preventDefault();
    invoke("plugin:opener|open_url", { url: url.href });
  });
})();
)JS";
}

}  // namespace corvane
