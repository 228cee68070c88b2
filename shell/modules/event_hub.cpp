/*
 * Keeps the set of listening handler ids for each web view label and event name, and turns an
 * emitted event into a script for the pages concerned. emit walks the whole table and emitTo looks
 * at one label, but both deliver just where the event has a listener. Handler ids stay out of the
 * script, so a web view gets one script per event however many handlers it has.
 */
#include "shell/modules/event_hub.hpp"

#include "support/ui_thread.hpp"

namespace corvane {

bool EventHub::validEventName(std::string_view name) {
  if (name.empty()) return false;
  for (char c : name) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              c == '-' || c == '/' || c == ':' || c == '_';
    if (!ok) return false;
  }
  return true;
}

void EventHub::listen(const std::string& webviewLabel, const std::string& event,
                      std::int64_t handler) {
  assertUiThread("EventHub::listen");
  listeners_[webviewLabel][event].insert(handler);
}

void EventHub::unlisten(const std::string& webviewLabel, const std::string& event,
                        std::int64_t handler) {
  assertUiThread("EventHub::unlisten");
  auto webview = listeners_.find(webviewLabel);
  if (webview == listeners_.end()) return;
  auto handlers = webview->second.find(event);
  if (handlers == webview->second.end()) return;
  handlers->second.erase(handler);
  // listening and emit test only whether the event's key exists, so the last handler takes the key
  // with it; an empty set would still draw deliveries.
  if (handlers->second.empty()) webview->second.erase(handlers);
}

void EventHub::forgetWebview(const std::string& webviewLabel) {
  assertUiThread("EventHub::forgetWebview");
  listeners_.erase(webviewLabel);
}

bool EventHub::listening(const std::string& webviewLabel, const std::string& event) const {
  auto webview = listeners_.find(webviewLabel);
  return webview != listeners_.end() && webview->second.contains(event);
}

void EventHub::emit(const std::string& event, const nlohmann::json& payload) {
  assertUiThread("EventHub::emit");
  // The runner must not drop this web view's entry before it returns, since that would invalidate
  // the iterator the loop stands on.
  for (const auto& [label, events] : listeners_)
    if (events.contains(event)) deliver(label, event, payload);
}

void EventHub::emitTo(const std::string& webviewLabel, const std::string& event,
                      const nlohmann::json& payload) {
  assertUiThread("EventHub::emitTo");
  if (listening(webviewLabel, event)) deliver(webviewLabel, event, payload);
}

std::string EventHub::payloadText(const nlohmann::json& payload) {
  // ASCII-only JSON is a valid script expression in every engine; bytes that are not UTF-8 (file
  // names can hold any) become U+FFFD rather than failing the delivery.
  return payload.dump(-1, ' ', true, nlohmann::json::error_handler_t::replace);
}

void EventHub::deliver(const std::string& webviewLabel, const std::string& event,
                       const nlohmann::json& payload) {
  // The name goes through the same JSON dump, which quotes it: ready with {"n":1} gives
  // deliverEvent("ready",{"n":1}); and the && guard skips documents without the internals object.
  const std::string script =
      "window.__CORVANE_INTERNALS__&&window.__CORVANE_INTERNALS__."
      "deliverEvent(" +
      payloadText(event) + "," + payloadText(payload) + ");";
  run_(webviewLabel, script);
}

}  // namespace corvane
