/*
 * Keeps handler references keyed by increasing tokens, so walking the map gives registration
 * order.
 */
#include "subscriptions.hpp"

#include "journal.hpp"

namespace corvane::standin {

HRESULT Subscriptions::addUnknown(const std::string& event, IUnknown* handler,
                                  EventRegistrationToken* token) {
  // Journalled before the pointer checks, so a refused call leaves a trace but uses up no token.
  record("subscribe", {{"name", event}, {"nullHandler", handler == nullptr}});
  if (handler == nullptr || token == nullptr) return E_POINTER;
  token->value = next_++;
  entries_[token->value] = Entry{event, ComPtr<IUnknown>::share(handler)};
  return S_OK;
}

HRESULT Subscriptions::remove(const std::string& event, EventRegistrationToken token) {
  auto found = entries_.find(token.value);
  // A live token given with another event's name counts as unknown and removes nothing.
  const bool known = found != entries_.end() && found->second.event == event;
  record("unsubscribe", {{"name", event}, {"known", known}});
  if (known) entries_.erase(found);
  return S_OK;
}

}  // namespace corvane::standin
