#include "player.hpp"

#include <cstdint>
#include <cstdio>
#include <map>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

#include "fake_context_menu.hpp"
#include "fake_controller.hpp"
#include "journal.hpp"
#include "later.hpp"
#include "load_events.hpp"
#include "os/wide_text.hpp"
#include "permission_requests.hpp"
#include "plan.hpp"
#include "web_messages.hpp"
#include "web_resources.hpp"
#include "window_icons.hpp"

namespace corvane::standin {
namespace {

using Json = nlohmann::json;

constexpr UINT kPollMs = 20;

// The bridge key as the program's first script declares it; a message's "{key}" stands for it.
std::string bridgeKey(const FakeWebView& view) {
  static const std::regex declaration("const key = \"([0-9a-f]{32})\";");
  const std::string script = narrow(view.firstScript());
  std::smatch found;
  if (!std::regex_search(script, found, declaration)) return {};
  return found[1].str();
}

void replaceAll(std::string& text, std::string_view name, const std::string& value) {
  for (auto at = text.find(name); at != std::string::npos; at = text.find(name, at + value.size()))
    text.replace(at, name.size(), value);
}

// The tokens the shell's script gives each document of the view ("" ) and of each frame (by name),
// oldest first, as the page side does with random ones: here the n-th document of the program
// has n as its token, in 32 hex digits.
std::map<std::wstring, std::vector<std::string>>& documentTokens() {
  static std::map<std::wstring, std::vector<std::string>> tokens;
  return tokens;
}

std::string newDocumentToken(const std::wstring& route) {
  static unsigned serial = 0;
  char token[33];
  std::snprintf(token, sizeof token, "%032x", serial++);
  documentTokens()[route].push_back(token);
  return token;
}

// A message's "{key}" stands for the bridge key, "{doc}" for the token of the document its view
// or frame shows now, "{previousDoc}" for the one it showed before (a late message).
std::string withKey(std::string text, const std::string& key, const std::wstring& route = L"") {
  replaceAll(text, "{key}", key);
  const std::vector<std::string>& tokens = documentTokens()[route];
  replaceAll(text, "{doc}", tokens.empty() ? std::string() : tokens.back());
  replaceAll(text, "{previousDoc}", tokens.size() < 2 ? std::string() : tokens[tokens.size() - 2]);
  return text;
}

// As the shell's script does first in every new document: "<key> document <token>", through the
// view's or the frame's handlers.
template <class Handler, class Sender>
void introduceDocument(const FakeWebView& view, Sender* sender,
                       const std::vector<ComPtr<Handler>>& handlers, const std::wstring& route,
                       const std::wstring& source) {
  const std::string text = bridgeKey(view) + " document " + newDocumentToken(route);
  record("introductionSent",
         {{"route", narrow(route)}, {"text", text}, {"handlers", handlers.size()}});
  auto args = ComPtr<FakeWebMessageReceivedEventArgs>::adopt(
      new FakeWebMessageReceivedEventArgs(source, widen(text), {}));
  for (const auto& handler : handlers) handler->Invoke(sender, args.get());
}

void introduceTopDocument(FakeWebView& view) {
  introduceDocument(
      view, &view,
      view.subscriptions().of<ICoreWebView2WebMessageReceivedEventHandler>("WebMessageReceived"),
      L"", view.source());
}

void introduceFrameDocument(FakeWebView& view, FakeFrame& frame) {
  introduceDocument(view, &frame,
                    frame.subscriptions().of<ICoreWebView2FrameWebMessageReceivedEventHandler>(
                        "WebMessageReceived"),
                    frame.name(), L"about:blank");
}

void sendRequest(FakeWebView& view, const Json& step) {
  const std::string uri = step.at("request").get<std::string>();
  const auto context = static_cast<COREWEBVIEW2_WEB_RESOURCE_CONTEXT>(step.value("context", 1));
  const auto handlers = view.subscriptions().of<ICoreWebView2WebResourceRequestedEventHandler>(
      "WebResourceRequested");
  // As the runtime does: only requests that a filter covers reach the program at all.
  if (!view.filtered(widen(uri), context)) {
    record("requestNotFiltered", {{"uri", uri}, {"context", static_cast<int>(context)}});
    return;
  }
  record("requestSent",
         {{"uri", uri}, {"context", static_cast<int>(context)}, {"handlers", handlers.size()}});
  auto args = ComPtr<FakeWebResourceRequestedEventArgs>::adopt(
      new FakeWebResourceRequestedEventArgs(widen(uri), context));
  // A deferral keeps the arguments alive until it completes, so a plain pointer is enough here.
  FakeWebResourceRequestedEventArgs* pending = args.get();
  args->whenAnswered([pending, uri] {
    record("response",
           {{"uri", uri}, {"deferred", true}, {"response", pending->describeResponse()}});
  });
  for (const auto& handler : handlers) handler->Invoke(&view, args.get());
  if (!args->deferred())
    record("response", {{"uri", uri}, {"deferred", false}, {"response", args->describeResponse()}});
}

// The step's "files": the paths of the files the page hands over beside its message, null for a
// null entry.
std::vector<std::optional<std::wstring>> filesOf(const Json& step) {
  std::vector<std::optional<std::wstring>> files;
  for (const Json& file : step.value("files", Json::array()))
    files.push_back(file.is_null() ? std::nullopt : std::optional(widen(file.get<std::string>())));
  return files;
}

void sendMessage(FakeWebView& view, const Json& step) {
  const std::string key = bridgeKey(view);
  if (key.empty()) record("planError", {{"reason", "no bridge key in the first script"}});
  const std::string text = withKey(step.at("message").get<std::string>(), key);
  const std::string source = step.value("source", std::string("https://corvane.localhost/"));
  const auto handlers =
      view.subscriptions().of<ICoreWebView2WebMessageReceivedEventHandler>("WebMessageReceived");
  record("messageSent", {{"source", source}, {"text", text}, {"handlers", handlers.size()}});
  auto args = ComPtr<FakeWebMessageReceivedEventArgs>::adopt(
      new FakeWebMessageReceivedEventArgs(widen(source), widen(text), filesOf(step)));
  for (const auto& handler : handlers) handler->Invoke(&view, args.get());
}

FakeFrame* namedFrame(const FakeWebView& view, const Json& step, const char* key) {
  const std::string name = step.at(key).get<std::string>();
  FakeFrame* frame = view.frame(widen(name));
  if (!frame) record("planError", {{"reason", "no frame named " + name}});
  return frame;
}

void createFrame(FakeWebView& view, const Json& step) {
  FakeFrame& frame = view.createFrame(widen(step.at("frame").get<std::string>()));
  const auto handlers =
      view.subscriptions().of<ICoreWebView2FrameCreatedEventHandler>("FrameCreated");
  record("frameCreated", {{"frame", step.at("frame")}, {"handlers", handlers.size()}});
  auto args = ComPtr<FakeFrameCreatedEventArgs>::adopt(new FakeFrameCreatedEventArgs(&frame));
  for (const auto& handler : handlers) handler->Invoke(&view, args.get());
  introduceFrameDocument(view, frame);
}

void sendFrameMessage(FakeWebView& view, const Json& step) {
  FakeFrame* frame = namedFrame(view, step, "frame");
  if (!frame) return;
  const std::string text =
      withKey(step.at("frameMessage").get<std::string>(), bridgeKey(view), frame->name());
  const std::string source = step.at("source").get<std::string>();
  const auto handlers = frame->subscriptions().of<ICoreWebView2FrameWebMessageReceivedEventHandler>(
      "WebMessageReceived");
  record("frameMessageSent", {{"frame", step.at("frame")},
                              {"source", source},
                              {"text", text},
                              {"handlers", handlers.size()}});
  auto args = ComPtr<FakeWebMessageReceivedEventArgs>::adopt(
      new FakeWebMessageReceivedEventArgs(widen(source), widen(text), filesOf(step)));
  for (const auto& handler : handlers) handler->Invoke(frame, args.get());
}

void frameDocument(FakeWebView& view, const Json& step) {
  FakeFrame* frame = namedFrame(view, step, "frameDocument");
  if (!frame) return;
  const auto handlers =
      frame->subscriptions().of<ICoreWebView2FrameContentLoadingEventHandler>("ContentLoading");
  record("frameDocumentShown",
         {{"frame", step.at("frameDocument")}, {"handlers", handlers.size()}});
  for (const auto& handler : handlers) handler->Invoke(frame, nullptr);
  introduceFrameDocument(view, *frame);
}

void destroyFrame(FakeWebView& view, const Json& step) {
  FakeFrame* frame = namedFrame(view, step, "frameDestroyed");
  if (!frame) return;
  frame->markDestroyed();
  const auto handlers =
      frame->subscriptions().of<ICoreWebView2FrameDestroyedEventHandler>("Destroyed");
  record("frameDestroyedSent",
         {{"frame", step.at("frameDestroyed")}, {"handlers", handlers.size()}});
  for (const auto& handler : handlers) handler->Invoke(frame, nullptr);
}

void failProcess(FakeWebView& view, const Json& step) {
  const auto kind =
      static_cast<COREWEBVIEW2_PROCESS_FAILED_KIND>(step.at("processFailed").get<int>());
  const auto handlers =
      view.subscriptions().of<ICoreWebView2ProcessFailedEventHandler>("ProcessFailed");
  record("processFailedSent", {{"kind", static_cast<int>(kind)}, {"handlers", handlers.size()}});
  auto args = ComPtr<FakeProcessFailedEventArgs>::adopt(new FakeProcessFailedEventArgs(kind));
  for (const auto& handler : handlers) handler->Invoke(&view, args.get());
}

// The page itself went to another address; later messages from it come from there. As part of
// the latest navigation, unless the step names one; "errorPage": the engine's, for a navigation
// that failed.
void showDocument(FakeWebView& view, const Json& step) {
  const std::string uri = step.at("document").get<std::string>();
  const UINT64 id = step.value("id", view.navigationId());
  const bool errorPage = step.value("errorPage", false);
  view.showDocument(widen(uri));
  // As the runtime does when the new document starts to load.
  const auto handlers =
      view.subscriptions().of<ICoreWebView2ContentLoadingEventHandler>("ContentLoading");
  record("documentShown", {{"uri", uri},
                           {"navigationId", id},
                           {"errorPage", errorPage},
                           {"handlers", handlers.size()}});
  auto args =
      ComPtr<FakeContentLoadingEventArgs>::adopt(new FakeContentLoadingEventArgs(id, errorPage));
  for (const auto& handler : handlers) handler->Invoke(&view, args.get());
  introduceTopDocument(view);
}

// The view's document starts to load from another address (a link, a hand-off): Source reports
// it from now on, and NavigationStarting is raised; nothing more comes unless the plan says. A
// new navigation, unless the step names the id of one under way ("redirected": a redirection of
// it).
void startNavigation(FakeWebView& view, const Json& step) {
  const std::string uri = step.at("navigationStarting").get<std::string>();
  const UINT64 id = step.contains("id") ? step.at("id").get<UINT64>() : view.startNavigation();
  const bool redirected = step.value("redirected", false);
  view.showDocument(widen(uri));
  const auto handlers =
      view.subscriptions().of<ICoreWebView2NavigationStartingEventHandler>("NavigationStarting");
  record("navigationStartingSent", {{"uri", uri},
                                    {"navigationId", id},
                                    {"redirected", redirected},
                                    {"handlers", handlers.size()}});
  auto args = ComPtr<FakeNavigationStartingEventArgs>::adopt(
      new FakeNavigationStartingEventArgs(widen(uri), id, redirected));
  for (const auto& handler : handlers) handler->Invoke(&view, args.get());
}

// A navigation ends without success, with the engine's error status and what the server answered
// (0: nothing): the latest one, unless the step names another.
void failNavigation(FakeWebView& view, const Json& step) {
  const int status = step.at("navigationFailed").get<int>();
  const int httpStatus = step.value("httpStatus", 0);
  const UINT64 id = step.value("id", view.navigationId());
  const auto handlers =
      view.subscriptions().of<ICoreWebView2NavigationCompletedEventHandler>("NavigationCompleted");
  record("navigationFailedSent", {{"status", status},
                                  {"httpStatus", httpStatus},
                                  {"navigationId", id},
                                  {"handlers", handlers.size()}});
  auto args = ComPtr<FakeNavigationCompletedEventArgs>::adopt(
      new FakeNavigationCompletedEventArgs(false, status, httpStatus, id));
  for (const auto& handler : handlers) handler->Invoke(&view, args.get());
}

// A download starts (the answer to a navigation, or the page's own); the engine would save it
// and show its flyout unless the program cancels or handles it.
void startDownload(FakeWebView& view, const Json& step) {
  const auto handlers =
      view.subscriptions().of<ICoreWebView2DownloadStartingEventHandler>("DownloadStarting");
  record("downloadStartingSent",
         {{"uri", step.at("downloadStarting")}, {"handlers", handlers.size()}});
  auto args = ComPtr<FakeDownloadStartingEventArgs>::adopt(new FakeDownloadStartingEventArgs());
  for (const auto& handler : handlers) handler->Invoke(&view, args.get());
}

// The server asks for a sign-in; the engine would ask the user with its dialog unless the program
// answers or cancels.
void askSignIn(FakeWebView& view, const Json& step) {
  const std::string uri = step.at("basicAuthentication").get<std::string>();
  const auto handlers =
      view.subscriptions().of<ICoreWebView2BasicAuthenticationRequestedEventHandler>(
          "BasicAuthenticationRequested");
  record("basicAuthenticationSent", {{"uri", uri}, {"handlers", handlers.size()}});
  auto args = ComPtr<FakeBasicAuthenticationRequestedEventArgs>::adopt(
      new FakeBasicAuthenticationRequestedEventArgs(widen(uri)));
  for (const auto& handler : handlers) handler->Invoke(&view, args.get());
}

// The way a user closes the window: the close request reaches the window's own procedure.
void closeWindow(const FakeWebView& view) {
  record("closeSent", {{"window", describeWindow(view.parentWindow())}});
  PostMessageW(view.parentWindow(), WM_CLOSE, 0, 0);
}

// Asked from inside the program's process, as the system's shell asks a window for its icons.
void recordWindowIcons(const FakeWebView& view) {
  record("windowIcons", describeWindowIcons(view.parentWindow()));
}

// The user switches the apps' colours in the system's settings: the value is written (a null
// removes it) and the system tells every window, as Windows does.
void changeSystemTheme(const Json& step) {
  constexpr const wchar_t* kKey =
      L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";
  const Json& value = step.at("appsUseLightTheme");
  LSTATUS status = ERROR_SUCCESS;
  if (value.is_null()) {
    status = RegDeleteKeyValueW(HKEY_CURRENT_USER, kKey, L"AppsUseLightTheme");
    if (status == ERROR_FILE_NOT_FOUND) status = ERROR_SUCCESS;
  } else {
    const DWORD number = value.get<DWORD>();
    status = RegSetKeyValueW(HKEY_CURRENT_USER, kKey, L"AppsUseLightTheme", REG_DWORD, &number,
                             sizeof number);
  }
  record("systemThemeChanged",
         {{"appsUseLightTheme", value}, {"written", status == ERROR_SUCCESS}});
  SendMessageTimeoutW(HWND_BROADCAST, WM_SETTINGCHANGE, 0,
                      reinterpret_cast<LPARAM>(L"ImmersiveColorSet"), SMTO_ABORTIFHUNG, 5000,
                      nullptr);
}

// The top-level window as the user sees it: where it is, its frame, whether it is maximized, and
// the monitor it is on.
Event describePlacement(HWND window) {
  RECT rect{};
  GetWindowRect(window, &rect);
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor);
  const auto box = [](const RECT& r) { return Event::array({r.left, r.top, r.right, r.bottom}); };
  return {{"rect", box(rect)},
          {"monitor", box(monitor.rcMonitor)},
          {"style", static_cast<std::uint32_t>(GetWindowLongPtrW(window, GWL_STYLE))},
          {"extendedStyle", static_cast<std::uint32_t>(GetWindowLongPtrW(window, GWL_EXSTYLE))},
          {"maximized", IsZoomed(window) != FALSE},
          {"menu", GetMenu(window) != nullptr}};
}

// The page's element enters or leaves fullscreen: ContainsFullScreenElement says so from now on
// and ContainsFullScreenElementChanged is raised; the window is described once the program has
// answered.
void changeFullScreen(FakeWebView& view, const Json& step) {
  const bool holds = step.at("fullScreen").get<bool>();
  view.holdFullScreenElement(holds);
  const auto handlers =
      view.subscriptions().of<ICoreWebView2ContainsFullScreenElementChangedEventHandler>(
          "ContainsFullScreenElementChanged");
  for (const auto& handler : handlers) handler->Invoke(&view, nullptr);
  record("fullScreenChanged", {{"holds", holds},
                               {"handlers", handlers.size()},
                               {"window", describePlacement(view.parentWindow())}});
}

// The user asks for the context menu: the engine proposes the step's items ({"name", "kind"}),
// the program edits them, and what the engine would show is recorded.
void requestContextMenu(FakeWebView& view, const Json& step) {
  auto items = ComPtr<FakeContextMenuItemCollection>::adopt(new FakeContextMenuItemCollection());
  for (const Json& item : step.at("contextMenu"))
    items->append(ComPtr<FakeContextMenuItem>::adopt(new FakeContextMenuItem(
        item.at("name").get<std::string>(),
        static_cast<COREWEBVIEW2_CONTEXT_MENU_ITEM_KIND>(item.value("kind", 0)))));
  const auto handlers = view.subscriptions().of<ICoreWebView2ContextMenuRequestedEventHandler>(
      "ContextMenuRequested");
  auto args = ComPtr<FakeContextMenuRequestedEventArgs>::adopt(
      new FakeContextMenuRequestedEventArgs(items));
  for (const auto& handler : handlers) handler->Invoke(&view, args.get());
  record("contextMenuShown",
         {{"items", items->names()}, {"handled", args->handled()}, {"handlers", handlers.size()}});
}

// The window as it stands, at a point of the plan the test chose.
void recordPlacement(const FakeWebView& view) {
  record("windowPlacement", describePlacement(view.parentWindow()));
}

// A page asks for a permission: the view's PermissionRequested handlers hear it, and the state
// the program sets is recorded once it is done with the request.
void requestPermission(FakeWebView& view, const Json& step) {
  const auto kind =
      static_cast<COREWEBVIEW2_PERMISSION_KIND>(step.at("permissionRequested").get<int>());
  const std::string uri = step.at("uri").get<std::string>();
  const auto handlers =
      view.subscriptions().of<ICoreWebView2PermissionRequestedEventHandler>("PermissionRequested");
  record("permissionRequestSent",
         {{"kind", static_cast<int>(kind)}, {"uri", uri}, {"handlers", handlers.size()}});
  auto args = ComPtr<FakePermissionRequestedEventArgs>::adopt(
      new FakePermissionRequestedEventArgs(widen(uri), kind));
  FakePermissionRequestedEventArgs* pending = args.get();
  auto decided = [pending, kind, uri] {
    record("permissionDecided", {{"kind", static_cast<int>(kind)},
                                 {"uri", uri},
                                 {"state", static_cast<int>(pending->state())},
                                 {"savesInProfile", flag(pending->savesInProfile())},
                                 {"deferred", pending->deferred()}});
  };
  args->whenDecided(decided);
  for (const auto& handler : handlers) handler->Invoke(&view, args.get());
  if (!args->deferred()) decided();
}

void playStep(ComPtr<FakeWebView> view, std::size_t index);

void playNext(const ComPtr<FakeWebView>& view, std::size_t index, UINT delayMs) {
  later(delayMs, [view, index] { playStep(view, index + 1); });
}

using Counter = std::size_t (FakeWebView::*)() const;

// Polls from the message loop until the view's counter reaches `count` or the deadline passes.
void awaitCount(ComPtr<FakeWebView> view, std::size_t index, Counter counter, std::size_t count,
                ULONGLONG deadline) {
  if ((view.get()->*counter)() >= count) return playNext(view, index, 0);
  if (GetTickCount64() >= deadline) {
    record("waitTimedOut", {{"step", index}, {"reached", (view.get()->*counter)()}});
    return playNext(view, index, 0);
  }
  later(kPollMs, [view, index, counter, count, deadline] {
    awaitCount(view, index, counter, count, deadline);
  });
}

void awaitScript(ComPtr<FakeWebView> view, std::size_t index, std::wstring part,
                 ULONGLONG deadline) {
  if (view->ranScriptContaining(part)) return playNext(view, index, 0);
  if (GetTickCount64() >= deadline) {
    record("waitTimedOut", {{"step", index}, {"script", narrow(part)}});
    return playNext(view, index, 0);
  }
  later(kPollMs, [view, index, part = std::move(part), deadline]() mutable {
    awaitScript(std::move(view), index, std::move(part), deadline);
  });
}

// The test's cue that it has done its part (on the screen, say) and the plan may go on.
void awaitFile(ComPtr<FakeWebView> view, std::size_t index, std::wstring path, ULONGLONG deadline) {
  if (GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES) return playNext(view, index, 0);
  if (GetTickCount64() >= deadline) {
    record("waitTimedOut", {{"step", index}, {"file", narrow(path)}});
    return playNext(view, index, 0);
  }
  later(kPollMs, [view, index, path = std::move(path), deadline]() mutable {
    awaitFile(std::move(view), index, std::move(path), deadline);
  });
}

void playStep(ComPtr<FakeWebView> view, std::size_t index) {
  const Json& steps = plan().steps;
  if (index >= steps.size()) return record("planDone");
  const Json& step = steps[index];
  try {
    if (step.contains("wait")) return playNext(view, index, step.at("wait").get<UINT>());
    const ULONGLONG deadline = GetTickCount64() + step.value("timeout", 10000u);
    if (step.contains("waitForPosts"))
      return awaitCount(view, index, &FakeWebView::postedMessages,
                        step.at("waitForPosts").get<std::size_t>(), deadline);
    if (step.contains("waitForNavigations"))
      return awaitCount(view, index, &FakeWebView::navigations,
                        step.at("waitForNavigations").get<std::size_t>(), deadline);
    if (step.contains("waitForScript"))
      return awaitScript(view, index, widen(step.at("waitForScript").get<std::string>()), deadline);
    if (step.contains("waitForFile"))
      return awaitFile(view, index, widen(step.at("waitForFile").get<std::string>()), deadline);
    if (step.contains("request"))
      sendRequest(*view.get(), step);
    else if (step.contains("message"))
      sendMessage(*view.get(), step);
    else if (step.contains("document"))
      showDocument(*view.get(), step);
    else if (step.contains("processFailed"))
      failProcess(*view.get(), step);
    else if (step.contains("close"))
      closeWindow(*view.get());
    else if (step.contains("frameMessage"))
      sendFrameMessage(*view.get(), step);
    else if (step.contains("frameDocument"))
      frameDocument(*view.get(), step);
    else if (step.contains("frameDestroyed"))
      destroyFrame(*view.get(), step);
    else if (step.contains("frame"))
      createFrame(*view.get(), step);
    else if (step.contains("windowIcons"))
      recordWindowIcons(*view.get());
    else if (step.contains("appsUseLightTheme"))
      changeSystemTheme(step);
    else if (step.contains("navigationStarting"))
      startNavigation(*view.get(), step);
    else if (step.contains("navigationFailed"))
      failNavigation(*view.get(), step);
    else if (step.contains("downloadStarting"))
      startDownload(*view.get(), step);
    else if (step.contains("basicAuthentication"))
      askSignIn(*view.get(), step);
    else if (step.contains("fullScreen"))
      changeFullScreen(*view.get(), step);
    else if (step.contains("contextMenu"))
      requestContextMenu(*view.get(), step);
    else if (step.contains("windowPlacement"))
      recordPlacement(*view.get());
    else if (step.contains("permissionRequested"))
      requestPermission(*view.get(), step);
    else
      record("planError", {{"reason", "unknown step"}, {"step", step}});
  } catch (const Json::exception& error) {
    record("planError", {{"reason", error.what()}, {"step", step}});
  }
  playNext(view, index, 0);
}

}  // namespace

void playPlan(ComPtr<FakeWebView> view) {
  // The first page's script introduces its document before the page does anything.
  introduceTopDocument(*view.get());
  playStep(std::move(view), 0);
}

}  // namespace corvane::standin
