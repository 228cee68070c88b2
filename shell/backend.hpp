#pragma once
// The narrow seam between the portable shell and a platform backend. A backend translates: it
// creates native windows and web views from what the shell hands it, passes native events in as
// portable calls, and decides nothing the shell defines.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "context/main_window_spec.hpp"
#include "shell/asset_responder.hpp"
#include "shell/local_origin.hpp"
#include "shell/page_script.hpp"
#include "support/result.hpp"

namespace corvane {

struct WebViewSetup {
  const MainWindowSpec* spec = nullptr;
  LocalOrigin origin;
  std::string startUrl;
  std::vector<PageScript> scripts;  // in injection order
  std::optional<std::string> dataDirectory;
  bool automation = false;  // the web view is to be driven by a WebDriver session
  // Called on the UI thread for every request under the local origin.
  std::function<HttpResponse(std::string_view url)> answerLocalRequest;
};

class Backend {
 public:
  virtual ~Backend() = default;

  // The form of the local origin this backend's engine can serve.
  virtual LocalOrigin localOrigin() const = 0;

  // Creates the event loop on the calling thread.
  virtual Result<void> createEventLoop() = 0;

  // Creates a window with its web view; the loop ends with 0 when the last window is destroyed.
  virtual Result<void> createWindow(const WebViewSetup& setup) = 0;

  // Runs the loop, calling onStart on its first event; a failure there ends the loop with that
  // error's report and status 101. Returns the loop's exit status.
  virtual int run(std::function<Result<void>()> onStart) = 0;
};

// Defined by the backend the build selects.
std::unique_ptr<Backend> createPlatformBackend();

}  // namespace corvane
