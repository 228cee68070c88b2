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
#include "context/rgba_image.hpp"
#include "resources/menu_model.hpp"
#include "shell/asset_responder.hpp"
#include "shell/bridge.hpp"
#include "shell/local_origin.hpp"
#include "shell/page_script.hpp"
#include "shell/web_process_recovery.hpp"
#include "shell/window_state.hpp"
#include "support/result.hpp"

namespace corvane {

// Files dragged from other programs onto a web view; the page itself never receives them.
struct FileDropEvent {
  enum class Kind { Enter, Over, Drop, Leave } kind = Kind::Enter;
  std::vector<std::string> paths;  // Enter and Drop
  PhysicalPosition position;       // relative to the web view; not for Leave
};

// What the shell hears from a web view. All called on the UI thread.
struct WebViewCallbacks {
  std::function<HttpResponse(std::string_view url)> answerLocalRequest;
  std::function<void(const BridgeRequest&, BridgeReply)> onBridgeRequest;
  std::function<void(const FileDropEvent&)> onFileDrop;
  // The main document committed to a new address (the address it now shows).
  std::function<void(const std::string& url)> onDocumentStarted;
  // The engine's content process behind the view ended while the view lives on.
  std::function<void(WebProcessEnd)> onWebProcessEnded;
};

struct WebViewSetup {
  explicit WebViewSetup(const MainWindowSpec& windowSpec) : spec(windowSpec) {}

  const MainWindowSpec& spec;
  std::optional<RgbaImage> icon;  // refers to pixels that outlive the window
  LocalOrigin origin;
  std::string startUrl;
  std::vector<PageScript> scripts;           // in injection order
  std::optional<std::string> dataDirectory;  // UTF-8; nothing: the engine's default location
  std::string browserArguments;              // for engines that take a command line
  bool automation = false;                   // the web view is to be driven by a WebDriver session
  WebViewCallbacks callbacks;
};

// Reported by a native menu when the user activates an entry: the entry's resource id.
using MenuActivated = std::function<void(ResourceId entry)>;

// Where a pop-up menu opens: at the pointer, or at a point in the web view in CSS pixels (the
// page's own coordinates at zoom 1; the backend scales them).
struct MenuPlacement {
  std::optional<double> x;  // both set, or neither
  std::optional<double> y;
};

enum class WindowAction { ToggleMaximize, Minimize, Close };
enum class EditingCommand { Copy, Cut, Paste, SelectAll, Undo, Redo };

// Called once on the UI thread when a window and its web view exist, or with the reason they
// could not be made. It may come before createWindow returns or from a later engine callback.
using WindowCreated = std::function<void(Result<void>)>;

class Backend {
 public:
  virtual ~Backend() = default;

  // The form of the local origin this backend's engine can serve.
  virtual LocalOrigin localOrigin() const = 0;
  // A JavaScript expression for the function that sends a bridge request (see bridge_script.hpp).
  virtual std::string bridgeTransport() const = 0;

  // Creates the event loop on the calling thread.
  virtual Result<void> createEventLoop() = 0;
  // Creates a window with its web view; the loop ends with 0 when the last window is destroyed.
  virtual void createWindow(const WebViewSetup& setup, WindowCreated done) = 0;
  // Runs the loop, calling onStart on its first event. Returns the loop's exit status.
  virtual int run(std::function<void()> onStart) = 0;
  // Destroys every window and ends the loop with `status`.
  virtual void endLoop(int status) = 0;

  // UI thread only.
  virtual std::optional<WindowSnapshot> windowSnapshot(std::string_view label) const = 0;
  virtual std::vector<MonitorInfo> monitors() const = 0;
  virtual std::optional<MonitorInfo> primaryMonitor() const = 0;
  virtual void runScript(std::string_view webviewLabel, const std::string& script) = 0;
  // Loads url in the web view with this label (a fresh content process if its last one ended).
  virtual void loadUrl(std::string_view webviewLabel, const std::string& url) = 0;

  // The pointer on the screen, in physical pixels; nothing where the system will not tell.
  virtual std::optional<PhysicalPosition> cursorPosition() const = 0;
  // Acts on the window as its title bar would. An error names what failed.
  virtual Result<void> windowAction(std::string_view windowLabel, WindowAction action) = 0;
  // Runs the engine's editing command in the web view's focused frame.
  virtual Result<void> editingCommand(std::string_view webviewLabel, EditingCommand command) = 0;
  // Opens the engine's inspector for the web view, or closes it when open.
  virtual Result<void> toggleDevtools(std::string_view webviewLabel) = 0;
  // Shows a native pop-up menu over the window and returns without waiting for the user's
  // choice; a choice arrives later through `activated`, on the UI thread, at most once.
  virtual Result<void> popupMenu(std::string_view windowLabel, std::vector<MenuEntry> entries,
                                 MenuPlacement at, MenuActivated activated) = 0;
  // Gives the window this menu bar (nothing: no menu bar), replacing the one it had. Called
  // again with a new snapshot whenever the page changes the menu.
  virtual Result<void> setWindowMenu(std::string_view windowLabel,
                                     std::optional<std::vector<MenuEntry>> entries,
                                     MenuActivated activated) = 0;

  // Any thread: runs the task on the UI thread soon.
  virtual void postToUi(std::function<void()> task) = 0;
};

// Defined by the backend the build selects.
std::unique_ptr<Backend> createPlatformBackend();

}  // namespace corvane
