/*
 * Lets pages register for events and send them, by turning command arguments into calls on the
 * event hub. Each command reads its arguments one at a time and returns the first error, so the
 * hub is called only once all of them were read. listen and unlisten act under the calling web
 * view's own label, while emit and emit_to can reach other web views. The event name and handler
 * readers also serve the app module's listener commands.
 */
#include "shell/modules/builtin_modules.hpp"

namespace corvane {

Result<std::string> eventNameArg(const CommandCall& call) {
  auto name = stringArg(call, "event");
  if (!name) return name.error();
  if (!EventHub::validEventName(*name))
    return invalidArgs(call, "event",
                       "Event name must include only alphanumeric characters, `-`, `/`, `:` and "
                       "`_`.");
  return name;
}

Result<std::int64_t> handlerArg(const CommandCall& call, std::string_view key) {
  auto value = anyArg(call, key);
  if (!value) return value.error();
  // Integer here means the JSON type: 7 passes, while 7.0 is a float and "7" a string, and both
  // are refused.
  if (!value->is_number_integer())
    return invalidArgs(
        call, key, std::string("invalid type: ") + value->type_name() + ", expected an integer");
  return value->get<std::int64_t>();
}

namespace {

// A target is a web view label, given as text or as an object with a "label".
Result<std::string> targetLabelArg(const CommandCall& call) {
  auto target = anyArg(call, "target");
  if (!target) return target.error();
  if (target->is_string()) return target->get<std::string>();
  // {"label":"main"} gives the same target as plain "main", and {"label":5} falls through to the
  // error. contains runs before the lookup, so [] never meets a missing key.
  if (target->is_object() && target->contains("label") && (*target)["label"].is_string())
    return (*target)["label"].get<std::string>();
  return invalidArgs(call, "target", "expected a label or an object with a label");
}

// The payload a page sends, within the bound on what each delivery carries.
Result<nlohmann::json> payloadArg(const CommandCall& call) {
  nlohmann::json payload = call.args.value("payload", nlohmann::json());
  const std::size_t bytes = EventHub::payloadText(payload).size();
  if (bytes > kMaxEventPayloadBytes)
    return invalidArgs(call, "payload",
                       "the payload is " + std::to_string(bytes) +
                           " bytes as JSON, over the limit of " +
                           std::to_string(kMaxEventPayloadBytes) + " bytes");
  return payload;
}

}  // namespace

Module eventModule(const ModuleServices& services) {
  EventHub& events = services.events;
  Module module{"event", std::nullopt, {}};
  module.commands.emplace(
      "listen", Command{CommandThread::Ui, [&events](const CommandCall& call) -> CommandResult {
                          auto event = eventNameArg(call);
                          if (!event) return event.error();
                          auto handler = handlerArg(call, "handler");
                          if (!handler) return handler.error();
                          events.listen(call.webviewLabel, *event, *handler);
                          // The handler id doubles as the event id: unlisten reads the same number
                          // back as eventId to find the entry.
                          return *handler;
                        }});
  module.commands.emplace(
      "unlisten", Command{CommandThread::Ui, [&events](const CommandCall& call) -> CommandResult {
                            auto event = eventNameArg(call);
                            if (!event) return event.error();
                            auto handler = handlerArg(call, "eventId");
                            if (!handler) return handler.error();
                            events.unlisten(call.webviewLabel, *event, *handler);
                            return nullptr;
                          }});
  module.commands.emplace(
      "emit", Command{CommandThread::Ui, [&events](const CommandCall& call) -> CommandResult {
                        auto event = eventNameArg(call);
                        if (!event) return event.error();
                        auto payload = payloadArg(call);
                        if (!payload) return payload.error();
                        events.emit(*event, *payload);
                        return nullptr;
                      }});
  module.commands.emplace(
      "emit_to", Command{CommandThread::Ui, [&events](const CommandCall& call) -> CommandResult {
                           auto target = targetLabelArg(call);
                           if (!target) return target.error();
                           auto event = eventNameArg(call);
                           if (!event) return event.error();
                           auto payload = payloadArg(call);
                           if (!payload) return payload.error();
                           // A label that is unknown or not listening is no error: emitTo sends
                           // nothing, keeps nothing for later, and the command still answers null.
                           events.emitTo(*target, *event, *payload);
                           return nullptr;
                         }});
  return module;
}

}  // namespace corvane
