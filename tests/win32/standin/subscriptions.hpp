#pragma once
// The event handlers a program registered with one runtime object, held as the runtime holds
// them: a reference each until the matching remove_ call.

// <windows.h> must come first: the other system headers build on its types.
#include <windows.h>

#include <eventtoken.h>
#include <unknwn.h>

#include <map>
#include <string>
#include <vector>

#include "os/com_ptr_win32.hpp"

namespace corvane::standin {

class Subscriptions {
 public:
  // Records the subscription as event "subscribe" with the event's name.
  template <class Handler>
  HRESULT add(const std::string& event, Handler* handler, EventRegistrationToken* token) {
    // Every handler interface derives from IUnknown alone, so its pointer is its IUnknown
    // pointer; several are only declared, not defined, so the compiler cannot convert them.
    return addUnknown(event, reinterpret_cast<IUnknown*>(handler), token);
  }
  // Records "unsubscribe"; an unknown token is recorded too, as the program's mistake.
  HRESULT remove(const std::string& event, EventRegistrationToken token);

  // The handlers of `event`, in registration order, as the interface they were given as.
  template <class Handler>
  std::vector<ComPtr<Handler>> of(const std::string& event) const {
    std::vector<ComPtr<Handler>> found;
    for (const auto& [token, entry] : entries_)
      if (entry.event == event)
        found.push_back(ComPtr<Handler>::share(static_cast<Handler*>(entry.handler.get())));
    return found;
  }

 private:
  HRESULT addUnknown(const std::string& event, IUnknown* handler, EventRegistrationToken* token);

  struct Entry {
    std::string event;
    ComPtr<IUnknown> handler;
  };
  std::map<INT64, Entry> entries_;
  INT64 next_ = 1;
};

}  // namespace corvane::standin
