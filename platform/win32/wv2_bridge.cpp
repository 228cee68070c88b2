// Bridge requests arrive as web messages, and so do the reports of the shell's drag script. The
// caller is the document the engine says sent the message; nothing the page wrote into the
// message decides it.
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

#include "os/wide_text.hpp"
#include "platform/win32/win32_backend.hpp"
#include "platform/win32/wv2_runtime/com_handler.hpp"
#include "support/log.hpp"
#include "support/url.hpp"

namespace corvane {

// A child frame's messages come to the frame, not the view; its answers go back through it. The
// frame knows which of its documents is shown, so only that one's requests are carried out and
// answered. Only the window's list owns a link, and a destroyed frame leaves it: what else refers
// to the link holds it weakly, and finds nothing once the frame is gone.
struct FrameLink {
  ComPtr<ICoreWebView2Frame2> frame;
  DocumentTokens documents;
};

namespace {

std::string messageSource(ICoreWebView2WebMessageReceivedEventArgs& args) {
  LPWSTR source = nullptr;
  if (FAILED(args.get_Source(&source))) return "";
  return takeCoTaskString(source);
}

// A message that is not a string (a page may post any value) reads as nothing.
std::optional<std::string> messageText(ICoreWebView2WebMessageReceivedEventArgs& args) {
  LPWSTR text = nullptr;
  if (FAILED(args.TryGetWebMessageAsString(&text)) || !text) {
    if (text) CoTaskMemFree(text);
    return std::nullopt;
  }
  return takeCoTaskString(text);
}

// Whether the view's document now has the origin of `url` (a blob: document the origin of the
// page that made it). Drag reports, which carry no document token, are taken only while it has.
bool showsOriginOf(Win32WindowState& state, const std::string& url) {
  LPWSTR current = nullptr;
  return state.webView && SUCCEEDED(state.webView->get_Source(&current)) &&
         sameOrigin(takeCoTaskString(current), url);
}

// Where a request's answer goes: the top document or a child frame, each of which knows which
// document it shows now (nothing once the view or frame is gone).
struct AnswerRoute {
  std::function<DocumentTokens*()> documents;
  std::function<void(const std::wstring& text)> post;
  bool topLevel = false;
  // Drag reports carry no document token: whether the view still shows the sender's origin.
  std::function<bool()> senderStillShown;
};

// The paths of the files the page handed over beside the message, read from the engine's file
// objects; nothing when this runtime hands none over.
std::optional<std::vector<std::string>> filesBeside(
    ICoreWebView2WebMessageReceivedEventArgs& args) {
  const auto withObjects = ComPtr<ICoreWebView2WebMessageReceivedEventArgs>::share(&args)
                               .query<ICoreWebView2WebMessageReceivedEventArgs2>(
                                   IID_ICoreWebView2WebMessageReceivedEventArgs2);
  if (!withObjects) return std::nullopt;
  std::vector<std::string> paths;
  ComPtr<ICoreWebView2ObjectCollectionView> objects;
  UINT32 count = 0;
  if (FAILED(withObjects->get_AdditionalObjects(objects.put())) || !objects ||
      FAILED(objects->get_Count(&count)))
    return paths;
  for (UINT32 index = 0; index < count; ++index) {
    ComPtr<IUnknown> item;
    if (FAILED(objects->GetValueAtIndex(index, item.put())) || !item) continue;
    const auto file = item.query<ICoreWebView2File>(IID_ICoreWebView2File);
    LPWSTR path = nullptr;
    if (!file || FAILED(file->get_Path(&path)) || !path) continue;
    std::string text = takeCoTaskString(path);
    if (!text.empty()) paths.push_back(std::move(text));
  }
  return paths;
}

// A report of the shell's drag script. Only the window's own document reports, and only from
// what the engine hands over are paths taken; whether the sender is the shell's script in one of
// its pages (key, caller) the shell decides. Only a report with the key moves the window's drag
// along, so that nothing but the script can change what its later reports mean.
void onFileDropMessage(const std::shared_ptr<Win32WindowState>& state,
                       ICoreWebView2WebMessageReceivedEventArgs& args, const AnswerRoute& route,
                       const std::string& source, const std::string& text) {
  const auto parsed = parseFileDropWebMessage(text);
  if (!parsed || !route.topLevel || !route.senderStillShown()) {
    logLine("the bridge dropped a file drag report from " + source + ": " +
            (!parsed           ? "it has not the report's form"
             : !route.topLevel ? "it came from a child frame"
                               : "the view shows another page now"));
    return;
  }
  PageFileDrop drop{parsed->key, source, {parsed->kind, {}, parsed->position}};
  if (parsed->kind == FileDropEvent::Kind::Drop) {
    if (auto paths = filesBeside(args)) {
      drop.event.paths = std::move(*paths);
    } else {
      static bool told = false;
      if (!std::exchange(told, true))
        logLine(
            "this runtime hands no dropped files to the shell's bridge; file drops are reported "
            "without their paths");
    }
  }
  if (state->callbacks.isBridgeKey && state->callbacks.isBridgeKey(drop.key)) {
    auto heard = state->fileDrops.fileDragStep(std::move(drop.event));
    if (!heard) return;
    drop.event = std::move(*heard);
  }
  if (state->callbacks.onPageFileDrop) state->callbacks.onPageFileDrop(drop);
}

// The shell's script in a new document says its token first. Only its own introduction (with the
// run's key) can name the document, and only the first after the engine said the document was
// replaced.
void onIntroduction(const std::shared_ptr<Win32WindowState>& state, const AnswerRoute& route,
                    const std::string& source, const DocumentIntroduction& introduction) {
  DocumentTokens* documents = route.documents();
  const bool keyed = state->callbacks.isBridgeKey && state->callbacks.isBridgeKey(introduction.key);
  if (!documents || !keyed || !documents->introduce(introduction.document))
    logLine("the bridge dropped a document's introduction from " + source + ": " +
            (!documents ? "its frame is gone"
             : !keyed   ? "not the shell's script"
                        : "the document shown has introduced itself already"));
}

void onBridgeMessage(const std::shared_ptr<Win32WindowState>& state,
                     ICoreWebView2WebMessageReceivedEventArgs& args, AnswerRoute route) {
  const std::string source = messageSource(args);
  const auto text = messageText(args);
  if (text && isFileDropWebMessage(*text))
    return onFileDropMessage(state, args, route, source, *text);
  if (const auto introduction = text ? parseDocumentIntroduction(*text) : std::nullopt)
    return onIntroduction(state, route, source, *introduction);
  const auto parsed = text ? parseBridgeWebMessage(*text) : std::nullopt;
  if (!parsed) {
    // No id to answer to, and no key: nothing of the shell's own sent it.
    logLine("the bridge dropped a web message without the request form from " + source);
    return;
  }
  // A message can arrive after its document was replaced, even by one of the same address: the
  // page that sent it is gone, and what it asks for (listeners, menus, events, pictures) must not
  // land in the page now shown.
  const DocumentTokens* documents = route.documents();
  if (!documents || !documents->isCurrent(parsed->document)) {
    logLine("the bridge dropped a message from " + source +
            ": the page that sent it has been replaced");
    return;
  }
  BridgeRequest request{parsed->key, parsed->message, source, state->label, state->label};
  state->callbacks.onBridgeRequest(request, [id = parsed->id, document = parsed->document,
                                             route = std::move(route)](
                                                std::optional<BridgeAnswerText> answer) {
    if (!answer) return;
    // A document that replaced the sender must not read what was meant for it.
    const DocumentTokens* documents = route.documents();
    if (!documents || !documents->isCurrent(document)) {
      logLine("the bridge dropped the answer to request " + id + ": the page that asked is gone");
      return;
    }
    route.post(widen(encodeBridgeWebMessageAnswer(id, *answer)));
  });
}

AnswerRoute topDocumentRoute(const std::shared_ptr<Win32WindowState>& state,
                             const std::string& source) {
  std::weak_ptr<Win32WindowState> weak = state;
  return {[weak]() -> DocumentTokens* {
            auto state = weak.lock();
            return state && state->webView ? &state->documents : nullptr;
          },
          [weak](const std::wstring& text) {
            if (auto state = weak.lock(); state && state->webView)
              state->webView->PostWebMessageAsString(text.c_str());
          },
          true,
          [weak, source] {
            auto state = weak.lock();
            return state && showsOriginOf(*state, source);
          }};
}

AnswerRoute frameRoute(const std::shared_ptr<FrameLink>& link) {
  std::weak_ptr<FrameLink> weak = link;
  return {[weak]() -> DocumentTokens* {
            auto link = weak.lock();
            return link ? &link->documents : nullptr;
          },
          [weak](const std::wstring& text) {
            if (auto link = weak.lock()) link->frame->PostWebMessageAsString(text.c_str());
          },
          false, [] { return false; }};
}

void followFrame(const std::shared_ptr<Win32WindowState>& state, ICoreWebView2Frame& created) {
  auto link = std::make_shared<FrameLink>();
  link->frame = ComPtr<ICoreWebView2Frame>::share(&created).query<ICoreWebView2Frame2>(
      IID_ICoreWebView2Frame2);
  if (!link->frame) {
    static bool told = false;
    if (!std::exchange(told, true))
      logLine(
          "this runtime's frames take no messages; the bridge answers no calls from child "
          "frames");
    return;
  }
  std::weak_ptr<Win32WindowState> weakState = state;
  std::weak_ptr<FrameLink> weakLink = link;
  auto messages = makeHandler<ICoreWebView2FrameWebMessageReceivedEventHandler>(
      IID_ICoreWebView2FrameWebMessageReceivedEventHandler,
      [weakState, weakLink](ICoreWebView2Frame*, ICoreWebView2WebMessageReceivedEventArgs* args) {
        auto state = weakState.lock();
        auto link = weakLink.lock();
        if (state && link && args) onBridgeMessage(state, *args, frameRoute(link));
      });
  auto loading = makeHandler<ICoreWebView2FrameContentLoadingEventHandler>(
      IID_ICoreWebView2FrameContentLoadingEventHandler,
      [weakLink](ICoreWebView2Frame*, ICoreWebView2ContentLoadingEventArgs*) {
        if (auto link = weakLink.lock()) link->documents.replaced();
      });
  auto destroyed = makeHandler<ICoreWebView2FrameDestroyedEventHandler>(
      IID_ICoreWebView2FrameDestroyedEventHandler,
      [weakState, weakLink](ICoreWebView2Frame*, IUnknown*) {
        // Forgotten: the frame's object is let go, and nothing answers through it any more.
        auto link = weakLink.lock();
        if (auto state = weakState.lock(); state && link) std::erase(state->frames, link);
      });
  EventRegistrationToken token{};
  if (FAILED(link->frame->add_WebMessageReceived(messages.get(), &token)) ||
      FAILED(link->frame->add_ContentLoading(loading.get(), &token)) ||
      FAILED(link->frame->add_Destroyed(destroyed.get(), &token))) {
    logLine("the bridge could not follow a child frame; its calls are not answered");
    return;
  }
  state->frames.push_back(std::move(link));
}

}  // namespace

Result<void> listenForBridgeMessages(const std::shared_ptr<Win32WindowState>& state) {
  std::weak_ptr<Win32WindowState> weak = state;
  auto handler = makeHandler<ICoreWebView2WebMessageReceivedEventHandler>(
      IID_ICoreWebView2WebMessageReceivedEventHandler,
      [weak](ICoreWebView2*, ICoreWebView2WebMessageReceivedEventArgs* args) {
        auto state = weak.lock();
        if (state && args)
          onBridgeMessage(state, *args, topDocumentRoute(state, messageSource(*args)));
      });
  EventRegistrationToken token{};
  const HRESULT hr = state->webView->add_WebMessageReceived(handler.get(), &token);
  if (FAILED(hr))
    return makeError("the bridge could not listen for messages (" + describeHresult(hr) + ")");

  const auto withFrames = state->webView.query<ICoreWebView2_4>(IID_ICoreWebView2_4);
  if (!withFrames) {
    static bool told = false;
    if (!std::exchange(told, true))
      logLine(
          "this runtime does not report child frames; the bridge answers no calls from child "
          "frames");
    return {};
  }
  auto frames = makeHandler<ICoreWebView2FrameCreatedEventHandler>(
      IID_ICoreWebView2FrameCreatedEventHandler,
      [weak](ICoreWebView2*, ICoreWebView2FrameCreatedEventArgs* args) {
        auto state = weak.lock();
        ComPtr<ICoreWebView2Frame> frame;
        if (state && args && SUCCEEDED(args->get_Frame(frame.put())) && frame)
          followFrame(state, *frame.get());
      });
  if (FAILED(withFrames->add_FrameCreated(frames.get(), &token)))
    logLine("the bridge could not follow child frames; their calls are not answered");
  return {};
}

}  // namespace corvane
