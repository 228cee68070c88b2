#pragma once
// COM for the length of one call, for the Windows halves in os/ that run on whichever thread asks.

// <windows.h> must come first: the other system headers build on its types.
#include <windows.h>

#include <objbase.h>

namespace corvane {

// The UI thread already has a single-threaded apartment; workers may have none. A thread in the
// other model (RPC_E_CHANGED_MODE) can still make these calls, whose objects never leave them.
class ComScope {
 public:
  ComScope()
      : initialised_(
            SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE))) {
  }
  ~ComScope() {
    if (initialised_) CoUninitialize();
  }
  ComScope(const ComScope&) = delete;
  ComScope& operator=(const ComScope&) = delete;

 private:
  bool initialised_;
};

}  // namespace corvane
