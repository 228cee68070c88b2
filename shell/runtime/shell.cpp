/*
 * Joins the platform backend to the bridge, modules, events, menus and permissions, and creates
 * the configured windows. build() must produce the Shell, since it fills bridge_, which the window
 * callbacks dereference. run() starts the backend's loop and creates the windows one after
 * another; for each, webViewSetup() gathers profile, scripts and callbacks. From then on control
 * arrives through those callbacks, which find a window's state by its label in the shared maps and
 * services. A new document in a window clears what the previous one left there.
 */
#include "shell/runtime/shell.hpp"

#include <cstdlib>

#include "os/known_folder.hpp"
#include "shell/bridge/bridge_script.hpp"
#include "shell/bridge/caller.hpp"
#include "shell/modules/builtin_modules.hpp"
#include "shell/origin/asset_responder.hpp"
#include "shell/permissions/permission_prompt.hpp"
#include "shell/runtime/shell_pages.hpp"
#include "shell/runtime/web_profile.hpp"
#include "shell/seam/file_drop_script.hpp"
#include "support/log.hpp"
#include "support/utf8_path.hpp"

namespace corvane {
namespace {

constexpr unsigned kWorkerThreads = 2;

nlohmann::json dropPosition(const FileDropEvent& drop) {
  return {{"x", drop.position.x}, {"y", drop.position.y}};
}

}  // namespace

// Members are initialised in the order of their declaration in the class, so backend_ must be
// declared before menus_, which dereferences it here. The event lambda reads backend_ only when a
// script is to be run.
Shell::Shell(ShellSettings settings, ShellContext context, std::unique_ptr<Backend> backend)
    : settings_(std::move(settings)),
      context_(std::move(context)),
      backend_(std::move(backend)),
      events_([this](const std::string& label, const std::string& script) {
        backend_->runScript(label, script);
      }),
      menus_(*backend_, events_),
      workers_(kWorkerThreads) {}

Result<std::unique_ptr<Shell>> Shell::build(ShellSettings settings, ShellContext context,
                                            std::unique_ptr<Backend> backend) {
  if (!backend) return makeError("no platform backend");
  // The event loop comes first: if it fails, no Shell, worker or module has been made yet.
  if (auto loop = backend->createEventLoop(); !loop) return loop.error();
  std::unique_ptr<Shell> shell(
      new Shell(std::move(settings), std::move(context), std::move(backend)));
  ModuleServices services{shell->context_, *shell->backend_, shell->events_, shell->resources_,
                          shell->menus_};
  // Modules are made after the Shell because their services refer to its members, and before the
  // bridge because that is constructed with the module list.
  for (Module& module : builtInModules(services)) shell->settings_.addModule(std::move(module));

  // Refers to the backend object itself, not to the pointer that owns it, so it stays valid when
  // the unique_ptr to the Shell moves to the caller.
  Backend& ui = *shell->backend_;
  shell->bridge_.emplace(shell->settings_.bridgeKey, shell->context_.accessPolicy,
                         shell->backend_->localOrigin(), shell->settings_.modules, shell->workers_,
                         [&ui](std::function<void()> task) { ui.postToUi(std::move(task)); });
  return shell;
}

// The list starts with the bridge's script, followed by the page interface if it is both
// configured and present, and then the modules' scripts in module order.
std::vector<PageScript> Shell::startupScripts(const MainWindowSpec& spec) const {
  std::vector<PageScript> scripts;
  std::string bridge = bridgeScript(settings_.bridgeKeyHex(), backend_->bridgeTransport());
  // Part of the bridge's script, the one script that holds the key; like it, in every frame, so
  // that a file dropped on a child frame does not open there either.
  if (spec.shellHandlesFileDrops && backend_->fileDropsFromPageScript())
    bridge += fileDropScript(settings_.bridgeKeyHex(), backend_->localOrigin().text());
  scripts.push_back({std::move(bridge), false});
  if (context_.config.globalPageInterface && context_.pageApiScripts)
    for (const std::string& script : *context_.pageApiScripts) scripts.push_back({script, false});
  for (const Module& module : settings_.modules)
    if (module.pageScript) scripts.push_back(*module.pageScript);
  return scripts;
}

// Enter and Drop carry the paths, Over the position alone and Leave no data, so a listener that
// needs the paths during Over has to keep them from Enter.
void Shell::reportFileDrop(const std::string& webviewLabel, const FileDropEvent& drop) {
  switch (drop.kind) {
    case FileDropEvent::Kind::Enter:
      events_.emitTo(webviewLabel, "corvane://drag-enter",
                     {{"paths", drop.paths}, {"position", dropPosition(drop)}});
      break;
    case FileDropEvent::Kind::Over:
      events_.emitTo(webviewLabel, "corvane://drag-over", {{"position", dropPosition(drop)}});
      break;
    case FileDropEvent::Kind::Drop:
      events_.emitTo(webviewLabel, "corvane://drag-drop",
                     {{"paths", drop.paths}, {"position", dropPosition(drop)}});
      break;
    case FileDropEvent::Kind::Leave:
      events_.emitTo(webviewLabel, "corvane://drag-leave", nullptr);
      break;
  }
}

// Unlike reportFileDrop(), which takes drags from the backend directly, this takes a report made
// by a script in a page. Key and sender are therefore checked before the event joins the common
// path.
void Shell::reportPageFileDrop(const std::string& webviewLabel, const PageFileDrop& drop) {
  // The key is never part of the line, nor are the paths.
  if (!bridge_->admitsPageReport(drop.key, drop.senderUrl)) {
    logLine("dropped a file drag report from " + drop.senderUrl +
            ": not the shell's script in one of its own pages");
    return;
  }
  reportFileDrop(webviewLabel, drop.event);
}

void Shell::recoverWebProcess(const std::string& webviewLabel, WebProcessEnd why) {
  // Only labels that webViewSetup() has registered have a recovery; for others the end of the
  // process is ignored.
  auto recovery = recoveries_.find(webviewLabel);
  if (recovery == recoveries_.end()) return;
  // The recovery object decides between loading the address again and showing the stopped page,
  // based on the reason and the time; this method only carries the step out.
  const RecoveryStep step = recovery->second.processEnded(why, WebProcessRecovery::Clock::now());
  logLine(step.message);
  if (step.reload)
    backend_->loadUrl(webviewLabel, step.url);
  else
    backend_->showHtml(webviewLabel, stoppedPageHtml(step.url));
}

void Shell::openPermissions(const std::optional<std::string>& profileFolder) {
  // The first window to be set up creates the store and the broker, and later windows share them,
  // so a different folder passed by a later call has no effect.
  if (permissions_) return;
  permissions_.emplace(profileFolder
                           ? std::optional(*profileFolder + "/" + std::string(kPermissionFileName))
                           : std::nullopt);
  // The store has to exist before this line, since the broker keeps a reference to it. For the
  // same reason permissions_ must not be replaced while broker_ is in use.
  broker_.emplace(
      *permissions_, backend_->localOrigin(), context_.productInfo.name,
      [this](const std::string& window, const PermissionPrompt& prompt,
             PermissionAnswered answered) {
        return backend_->askPermission(window, prompt, std::move(answered));
      },
      [this](const std::string& window) { backend_->withdrawPermissionPrompt(window); });
}

void Shell::showSitePermissions(const std::string& window) {
  // The callback keeps this copy because its index counts the entries as shown. If an answer given
  // meanwhile sorts before entry 1, the live map shifts but entry 1 still names the same site and
  // kind. If that answer is already gone, forget() changes nothing.
  const std::vector<RememberedPermission> remembered = permissions_->remembered();
  auto shown = backend_->showSitePermissions(
      window, sitePermissionList(remembered, context_.productInfo.name),
      [this, remembered](std::size_t entry) {
        if (entry < remembered.size())
          permissions_->forget(remembered[entry].origin, remembered[entry].kind);
      });
  if (!shown) logLine("the site permissions could not be shown (" + shown.error().message + ")");
}

Result<WebViewSetup> Shell::webViewSetup(const MainWindowSpec& spec) {
  auto profile = prepareWebProfile(context_.config.identifier, spec, localAppDataFolder(),
                                   std::getenv("MOVRA_WEBVIEW_AUTOMATION"));
  if (!profile) return profile.error();
  const LocalOrigin origin = backend_->localOrigin();
  WebViewSetup setup(spec);
  // The window spec has no icon of its own, so every window takes the product's.
  setup.icon = context_.defaultWindowIcon;
  setup.startBackground = spec.firstPageBackground;
  setup.origin = origin;
  setup.startUrl = origin.rootUrl();
  setup.scripts = startupScripts(spec);
  if (profile->dataFolder) setup.dataDirectory = utf8FromPath(*profile->dataFolder);
  // Must come before any callback can run: several of them dereference broker_ or permissions_
  // without checking.
  openPermissions(setup.dataDirectory);
  setup.browserArguments = profile->browserArguments;
  setup.automation = profile->automation;

  // Each callback captures this, so the Shell must outlive whatever can still call them. The label
  // is captured by value, since spec is only a reference.
  WebViewCallbacks& callbacks = setup.callbacks;
  callbacks.answerLocalRequest = [this, origin](std::string_view url) {
    return answerLocalRequest(context_, origin, url);
  };
  callbacks.onBridgeRequest = [this](const BridgeRequest& request, BridgeReply reply) {
    // Numbered with the document the window shows now: what a worker makes for it later is kept
    // only while the window still shows it, and its answer has no one to go to otherwise.
    BridgeRequest numbered = request;
    numbered.document = resources_.document(request.windowLabel);
    // Compares document numbers when the answer is ready: a request made under document 7 gets
    // nothing if the window shows 8 by then. An answer that is already empty passes straight
    // through.
    auto answer = [this, window = request.windowLabel, document = numbered.document,
                   reply = std::move(reply)](std::optional<BridgeAnswerText> given) {
      if (given && resources_.document(window) != document) {
        logLine("dropped an answer for a page that has been replaced");
        return reply(std::nullopt);
      }
      reply(std::move(given));
    };
    bridge_->handle(numbered, std::move(answer));
  };
  callbacks.isBridgeKey = [this](std::string_view key) { return bridge_->keyMatches(key); };
  const std::string label = spec.label;
  // Marks the window as still holding its background. onDocumentStarted erases the mark and
  // releases the background only if the erase found one, so later documents do not release it
  // again.
  if (setup.startBackground) heldBackgrounds_.insert(label);
  callbacks.onFileDrop = [this, label](const FileDropEvent& drop) { reportFileDrop(label, drop); };
  callbacks.onPageFileDrop = [this, label](const PageFileDrop& drop) {
    reportPageFileDrop(label, drop);
  };
  // Replaces an earlier recovery under the same label, so a window set up again starts with a
  // fresh record and the start address.
  recoveries_.insert_or_assign(label, WebProcessRecovery(label, setup.startUrl));
  // Runs for each new document, the shell's own included. Questions the old page left open are
  // refused here through the broker, and the recovery learns the address that is now showing.
  callbacks.onDocumentStarted = [this, label, origin](const std::string& url) {
    // A new document starts with nothing of the old one's: listeners, resources, menu bar.
    events_.forgetWebview(label);
    resources_.forgetWindow(label);
    menus_.forgetWindow(label);
    broker_->documentChanged(label);
    if (auto recovery = recoveries_.find(label); recovery != recoveries_.end())
      recovery->second.documentCommitted(url);
    // The held background is the shell's own pages'; a document from anywhere else (the hosted
    // application, a page of the shell's shown from text) paints on the engine's default, as it
    // would in a browser. The engine keeps showing the old page until the new one has painted.
    if (!classifyCaller(url, origin).local && heldBackgrounds_.erase(label))
      backend_->releaseStartBackground(label);
  };
  // The next callbacks add the window's label where it matters. permissionState and
  // rememberedNotifications go without one, because kept answers belong to sites, not windows.
  callbacks.onWebProcessEnded = [this, label](WebProcessEnd why) { recoverWebProcess(label, why); };
  callbacks.onPermissionRequest = [this, label](const PermissionRequest& request,
                                                PermissionDecided decided) {
    broker_->request(label, request, std::move(decided));
  };
  callbacks.permissionState = [this](const std::string& documentUrl, PermissionKind kind) {
    return broker_->state(documentUrl, kind);
  };
  callbacks.rememberedNotifications = [this] { return permissions_->notifications(); };
  callbacks.onSitePermissions = [this, label] { showSitePermissions(label); };
  callbacks.onThemeChanged = [this, label](bool dark) {
    events_.emitTo(label, "corvane://theme-changed", themeName(dark));
  };
  // Replaces the failed page with one built from text, and passes along the local start address
  // and scheme for that page to use.
  callbacks.onLoadFailed = [this, label, origin](const FailedLoad& failed) {
    logLine(failed.url + " could not be loaded in window \"" + label +
            "\"; the shell's page says so");
    backend_->showHtml(label, unreachablePageHtml(failed, origin.rootUrl(), origin.scheme));
  };
  return setup;
}

// Creates one window per call and continues from the completion callback, so the next window
// starts only after the previous one succeeded. With createdAtStart of true, false, true, the
// calls get index 0, then 1, which skips to 2, then 3, which equals the size and ends the chain.
void Shell::createConfiguredWindows(std::size_t index) {
  const auto& windows = context_.config.windows;
  while (index < windows.size() && !windows[index].createdAtStart) ++index;
  if (index == windows.size()) return;
  // Ends the whole loop on the first failure, and the remaining windows are not tried. The
  // completion callback holds its own copy, as it may run after this function has returned.
  auto fail = [this](const Error& error) {
    logLineAsIs("Failed to setup app: " + error.message);
    backend_->endLoop(kExitFailure);
  };
  auto setup = webViewSetup(windows[index]);
  if (!setup) return fail(setup.error());
  backend_->createWindow(*setup, [this, index, fail](Result<void> created) {
    if (!created) return fail(created.error());
    createConfiguredWindows(index + 1);
  });
}

// The first window is created from inside the loop's start callback, so a failure there can
// already end the loop through endLoop().
int Shell::run() {
  return backend_->run([this] { createConfiguredWindows(0); });
}

}  // namespace corvane
