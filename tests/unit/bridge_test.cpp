// The bridge's check order and texts, with the program's real policy and stand-in modules.
#include "shell/bridge/bridge.hpp"

#include <gtest/gtest.h>

#include <deque>
#include <mutex>
#include <stdexcept>
#include <tuple>

#include "answer_reading.hpp"
#include "shell/seam/file_drop.hpp"

namespace corvane {
namespace {

using nlohmann::json;

constexpr const char* kLocal = "corvane://localhost";
constexpr const char* kRemote = "https://127.0.0.1:47443";

class BridgeTest : public ::testing::Test {
 protected:
  BridgeTest() {
    // i * 17 is i * 0x11, so each byte up to index 15 has two equal hex digits: byte 1 is 11, byte
    // 15 is 255 or ff. The key is therefore the same in every run, and its digits are easy to
    // recognise in a failure.
    for (std::size_t i = 0; i < key_.size(); ++i) key_[i] = static_cast<std::uint8_t>(i * 17);
    keyHex_ = bridgeKeyHex(key_);

    Module window{"window", std::nullopt, {}};
    window.commands.emplace(
        "title", Command{CommandThread::Ui, [](const CommandCall& call) -> CommandResult {
                           return json{{"label", call.windowLabel}};
                         }});
    // Throws on purpose, so that a test can see an exception inside a command come back as the
    // rejection "command theme failed: boom" rather than escape through the bridge.
    window.commands.emplace("theme",
                            Command{CommandThread::Ui, [](const CommandCall&) -> CommandResult {
                                      throw std::runtime_error("boom");
                                    }});
    Module opener{"opener", std::nullopt, {}};
    opener.commands.emplace(
        "open_url", Command{CommandThread::Worker, [](const CommandCall& call) -> CommandResult {
                              // stringArg yields either the text or an error that already names
                              // the argument and the command. Returning that error unchanged is
                              // what gives the "invalid args `url`" texts in RefusalsInCheckOrder.
                              auto url = stringArg(call, "url");
                              if (!url) return url.error();
                              json grantScopes = json::array();
                              // Echoes the allow list of each scope that came with the call, in
                              // call order, so a test can tell which scopes arrived. An empty
                              // array means that no grant referred to a scope.
                              for (const ScopeList& scope : call.grantScopes)
                                grantScopes.push_back(scope.allow);
                              return json{{"url", *url},
                                          {"scope", call.moduleScope.has_value()},
                                          {"grantScopes", grantScopes}};
                            }});
    Module channel{"channel", std::nullopt, {}};
    channel.commands.emplace("fetch",
                             Command{CommandThread::Ui, [](const CommandCall&) -> CommandResult {
                                       return makeError("no such channel");
                                     }});
    modules_ = {std::move(opener), std::move(window), std::move(channel)};
    // The bridge has to see later changes to policy_: CommandsReceiveTheScopesTheirGrantsReferTo
    // edits the policy after this line and expects the next command to get the new scope.
    bridge_.emplace(key_, policy_, customSchemeLocalOrigin(), modules_, workers_,
                    [this](std::function<void()> task) {
                      std::lock_guard lock(mutex_);
                      posted_.push_back(std::move(task));
                    });
  }

  // Each inner brace pair starts with a string, so nlohmann reads the list as an object and not as
  // an array of arrays. With no args given, the text carries "args":{}.
  static std::string message(const std::string& cmd, json args = json::object()) {
    return json{{"cmd", cmd}, {"args", std::move(args)}}.dump();
  }

  // Sends a request with the right key and returns the answer, waiting for posted work; nothing
  // when dropped.
  std::optional<BridgeAnswer> send(std::optional<std::string> text, std::string sender = kLocal,
                                   std::string window = "main") {
    return sendKeyed(keyHex_, std::move(text), std::move(sender), std::move(window));
  }

  std::optional<BridgeAnswer> sendKeyed(std::string key, std::optional<std::string> text,
                                        std::string sender = kLocal, std::string window = "main") {
    // Two levels of optional keep two results apart: the outer one is empty until the bridge
    // replies, the inner one is empty when the reply is that the request was dropped.
    std::optional<std::optional<BridgeAnswer>> outcome;
    bridge_->handle(
        {std::move(key), std::move(text), std::move(sender), window, window},
        [&outcome](std::optional<BridgeAnswerText> answer) { outcome = readAnswer(answer); });
    // If the reply came inside handle, the loop body never runs. Otherwise each pass runs one
    // posted task or sleeps at least 1 ms, so a bridge that stays silent fails the test after some
    // five seconds or more instead of hanging it.
    for (int spin = 0; !outcome && spin < 5000; ++spin) {
      std::function<void()> task;
      {
        // The lock covers only taking the task out. Running it under the lock would deadlock as
        // soon as the task posted another one, because std::mutex is not recursive, and would hold
        // up a worker that wants to post its result.
        std::lock_guard lock(mutex_);
        if (!posted_.empty()) {
          task = std::move(posted_.front());
          posted_.pop_front();
        }
      }
      if (task)
        task();
      else
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // The return value cannot tell silence from a drop, as both become nullopt on the next line.
    // This check is what makes silence a failure.
    EXPECT_TRUE(outcome.has_value()) << "no reply at all";
    return outcome.value_or(std::nullopt);
  }

  // A drop and a success become bracketed texts that are unlike the refusals expected in the
  // tables, so a wrong outcome shows up as a readable difference between two strings.
  std::string rejection(std::optional<std::string> body, std::string sender = kLocal,
                        std::string window = "main") {
    auto answer = send(std::move(body), std::move(sender), std::move(window));
    if (!answer) return "(dropped)";
    if (answer->resolved) return "(resolved " + answer->value.dump() + ")";
    return answer->error;
  }

  BridgeKey key_{};
  std::string keyHex_;
  AccessPolicy policy_ = corvaneAccessPolicy();
  std::vector<Module> modules_;
  WorkerPool workers_{1};
  // Guards posted_, which a worker thread may fill while the test thread takes tasks from it.
  std::mutex mutex_;
  std::deque<std::function<void()>> posted_;
  // Declared last, so it is destroyed first, while the policy, modules, workers and queue handed
  // to it still exist. It is optional because the constructor must fill the key and the modules
  // before building it.
  std::optional<Bridge> bridge_;
};

TEST_F(BridgeTest, GrantedCommandsRun) {
  auto title = send(message("plugin:window|title"));
  ASSERT_TRUE(title && title->resolved);
  EXPECT_EQ(title->value, (json{{"label", "main"}}));
  // Asynchronous commands answer through the UI thread, with the module's scope attached.
  auto opened = send(message("plugin:opener|open_url", {{"url", "https://a.example/"}}));
  ASSERT_TRUE(opened && opened->resolved);
  EXPECT_EQ(opened->value,
            (json{{"url", "https://a.example/"}, {"scope", true}, {"grantScopes", json::array()}}));
}

TEST_F(BridgeTest, CommandsReceiveTheScopesTheirGrantsReferTo) {
  // This program's grants refer to no scope; another policy's would reach the command in order.
  policy_.commandScopes[7] = ScopeList{{json{{"url", "ftp://*"}}}, {}};
  // at() throws if the policy no longer grants open_url, so the test stops here instead of
  // silently adding a grant of its own.
  std::vector<CommandGrant>& grants = policy_.grants.at("plugin:opener|open_url");
  grants.front().scopeReference = 7;
  // The copy admits the same caller as the first grant, so both grants apply and they differ only
  // in their reference. The expected result then has one list, from scope 7, and no empty second
  // entry for 8.
  grants.push_back(grants.front());
  grants.back().scopeReference = 8;  // refers to nothing, so it adds nothing
  auto opened = send(message("plugin:opener|open_url", {{"url", "ftp://a.example/"}}));
  ASSERT_TRUE(opened && opened->resolved);
  EXPECT_EQ(opened->value["grantScopes"], json::array({json::array({{{"url", "ftp://*"}}})}));
}

TEST_F(BridgeTest, RefusalsInCheckOrder) {
  struct Case {
    std::string body;
    const char* sender;
    const char* window;
    std::string expected;
  };
  // The rows follow the order of the checks. An ungranted plugin command gets the ACL text even
  // when its module does not exist, as with plugin:nothing|here, so grants are looked at before
  // modules. Granted names then fail on a missing module (tray) or a missing command (is_focused).
  // After that come the arguments, and last the command's own error. A plain name such as hello
  // skips the ACL text and is simply not found, from a remote page too.
  const Case cases[] = {
      {message("plugin:window|title"), kRemote, "main",
       "Command plugin:window|title not allowed by ACL"},
      {message("plugin:window|title"), "http://localhost:5173", "main",
       "Command plugin:window|title not allowed by ACL"},
      {message("plugin:window|title"), kLocal, "Main",
       "Command plugin:window|title not allowed by ACL"},
      {message("plugin:window|set_title", {{"title", "x"}}), kLocal, "main",
       "Command plugin:window|set_title not allowed by ACL"},
      {message("plugin:opener|open_path"), kLocal, "main",
       "Command plugin:opener|open_path not allowed by ACL"},
      {message("plugin:nothing|here"), kLocal, "main",
       "Command plugin:nothing|here not allowed by ACL"},
      {message("plugin:window"), kLocal, "main", "Command plugin:window not allowed by ACL"},
      {message("plugin:window|title|extra"), kLocal, "main",
       "Command plugin:window|title|extra not allowed by ACL"},
      {message("plugin:tray|new"), kLocal, "main", "plugin tray not found"},
      {message("plugin:window|is_focused"), kLocal, "main", "Command is_focused not found"},
      {message("hello"), kLocal, "main", "Command hello not found"},
      {message("hello"), kRemote, "main", "Command hello not found"},
      {message("plugin:opener|open_url"), kLocal, "main",
       "invalid args `url` for command `open_url`: command open_url missing required key url"},
      {message("plugin:opener|open_url", {{"url", 5}}), kLocal, "main",
       "invalid args `url` for command `open_url`: invalid type: number, expected a string"},
      {message("plugin:window|title", json::array()), kLocal, "main",
       "invalid args for command `title`: the arguments must be a JSON object"},
      {message("plugin:window|theme"), kLocal, "main", "command theme failed: boom"},
      // The data channel needs no grant, so even a remote page reaches the module.
      {message("plugin:channel|fetch"), kRemote, "main", "no such channel"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(rejection(c.body, c.sender, c.window), c.expected) << c.body;
}

TEST_F(BridgeTest, DropsRequestsWithoutTheKeyUnread) {
  // These keys are empty, too short, one digit short, of the right length with a wrong last digit,
  // one digit too long, and of the right length with a character that is not hex. The fourth
  // differs because digit 32 is the low half of byte 15, which is f, and not 0.
  const std::string keys[] = {"",
                              "00",
                              keyHex_.substr(0, 31),
                              keyHex_.substr(0, 31) + "0",
                              keyHex_ + "0",
                              "X" + keyHex_.substr(1)};
  for (const std::string& key : keys) {
    ::testing::internal::CaptureStderr();
    // The message is not even looked at: a malformed one is dropped the same way.
    for (const char* text : {"{}", "{not json"}) {
      // Text after the closing brace means that the message is not one JSON object. With the right
      // key that would earn an answer saying so; an empty result here shows that the key is
      // checked before the text is parsed.
      auto answer = sendKeyed(key, message("plugin:window|title") + text, kLocal);
      EXPECT_FALSE(answer.has_value()) << key;
    }
    const std::string log = ::testing::internal::GetCapturedStderr();
    // Two requests were sent under this key, so two line ends mean one log line for each drop.
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 2) << log;
    // One of the keys tried is the right key with a digit added. A log line that quoted the key it
    // was offered would contain the real one and fail here.
    EXPECT_EQ(log.find(keyHex_), std::string::npos) << "the key must never be logged";
  }
}

TEST_F(BridgeTest, AnswersEveryKeyedRequest) {
  // 200 arrays inside the request's own object make 201 levels. The brackets balance, so the text
  // is valid JSON and only the depth limit of 64 can refuse it.
  std::string deep(200, '[');
  deep += std::string(200, ']');
  // The explicit length 31 keeps the NUL and the x after the 29 bytes of a valid request; without
  // it the string would end at the NUL and the command would run. In the last row the text around
  // the padding takes 22 + 2 bytes, so the request is 4194304 + 24 = 4194328 bytes long.
  const std::pair<std::optional<std::string>, std::string> cases[] = {
      {std::nullopt, "the bridge could not read the request"},
      {"{not json", "the request is not a JSON object"},
      {"[]", "the request is not a JSON object"},
      {std::string("{\"cmd\":\"plugin:window|title\"}\0x", 31), "the request is not a JSON object"},
      {"", "the request is not a JSON object"},
      {"{\"cmd\":\"a\",\"args\":{\"x\":\"\xff\"}}", "the request is not a JSON object"},
      {R"({"args":{}})", "invalid command name"},
      {R"({"cmd":5})", "invalid command name"},
      {R"({"cmd":"plugin:window|title","args":)" + deep + "}",
       "the request nests deeper than 64 levels"},
      {R"({"cmd":"hello","pad":")" + std::string(kMaxBridgeMessageBytes, 'x') + "\"}",
       "the request of 4194328 bytes is over the bridge's limit of 4194304 bytes"},
  };
  for (const auto& [text, expected] : cases) {
    ::testing::internal::CaptureStderr();
    // Only the first 80 bytes go into the failure message, since one case is over 4 MiB long.
    EXPECT_EQ(rejection(text), expected) << text.value_or("(unread)").substr(0, 80);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "") << "a refusal is not logged";
  }
}

TEST_F(BridgeTest, LoneSurrogatesReachTheCommandAsReplacementCharacters) {
  const std::pair<const char*, const char*> cases[] = {
      {R"("a\ud800")", "a\xEF\xBF\xBD"},
      {R"("\udc00b")",
       "\xEF\xBF\xBD"
       "b"},
      {R"("\ud800\ud800\udc00")", "\xEF\xBF\xBD\xF0\x90\x80\x80"},
      {R"("\\ud800")", "\\ud800"},  // an escaped backslash, then plain text
  };
  for (const auto& [literal, expected] : cases) {
    // Put together by hand because message() would escape the backslash, and the bridge would then
    // see plain text instead of a surrogate escape.
    const std::string text =
        std::string(R"({"cmd":"plugin:opener|open_url","args":{"url":)") + literal + "}}";
    auto answer = send(text);
    ASSERT_TRUE(answer && answer->resolved) << literal << ": " << (answer ? answer->error : "");
    EXPECT_EQ(answer->value["url"], expected) << literal;
  }
  // In a key too: the object reaches the command, so its own check can name the key.
  EXPECT_EQ(rejection(R"({"cmd":"plugin:opener|open_url","args":{"u\udfff":1}})"),
            "invalid args `url` for command `open_url`: command open_url missing required key url");
}

TEST(BridgeMessage, ReadsTheMessageFromTheRequestAddress) {
  const std::string endpoint = "ipc://localhost/";
  // After the endpoint come a number, a slash and the percent-encoded message. The number has to
  // be digits but is not returned. An empty message is still a message (""), unlike nullopt for an
  // address of the wrong form. An escape that is not hex, such as %zz, stays as it is, while a
  // query or a fragment refuses the whole address.
  const std::pair<const char*, std::optional<std::string>> cases[] = {
      {"ipc://localhost/1/%7B%22cmd%22%3A%22a%22%7D", R"({"cmd":"a"})"},
      {"ipc://localhost/42/%E2%82%AC", "\xE2\x82\xAC"},
      {"ipc://localhost/7/", ""},
      {"ipc://localhost/7/%zz", "%zz"},
      {"ipc://localhost/x/%7B%7D", std::nullopt},
      {"ipc://localhost//%7B%7D", std::nullopt},
      {"ipc://localhost/7", std::nullopt},
      {"ipc://localhost/7/%7B%7D?x", std::nullopt},
      {"ipc://localhost/7/%7B%7D#x", std::nullopt},
      {"ipc://elsewhere/7/%7B%7D", std::nullopt},
      {"corvane://localhost/7/%7B%7D", std::nullopt},
  };
  for (const auto& [url, expected] : cases)
    EXPECT_EQ(bridgeMessageFromUrl(url, endpoint), expected) << url;
}

TEST(BridgeMessage, ReadsWebMessages) {
  using Parsed = std::optional<std::tuple<std::string, std::string, std::string>>;
  const std::string doc = "0123456789abcdef0123456789abcdef";
  // The form is key, space, document.number, space, message. The document is exactly 32 lowercase
  // hex digits and the number has 1 to 15 digits. Only the first two spaces separate, so the
  // message may contain spaces or be empty, but the second space has to be there. The id that
  // comes back is document and number together.
  const std::pair<std::string, Parsed> cases[] = {
      {"k3y " + doc + R"(.12 {"cmd":"a b"})", std::tuple{"k3y", doc + ".12", R"({"cmd":"a b"})"}},
      {"k " + doc + ".1 ", std::tuple{"k", doc + ".1", ""}},
      {" " + doc + ".1 {}", std::tuple{"", doc + ".1", "{}"}},  // no key: the bridge drops it
      {"k " + doc + ".123456789012345 {}", std::tuple{"k", doc + ".123456789012345", "{}"}},
      {"k " + doc + ".1", std::nullopt},
      {"k 1 {}", std::nullopt},  // no document
      {"k " + doc + " {}", std::nullopt},
      {"k " + doc + ". {}", std::nullopt},
      {"k " + doc + ".x1 {}", std::nullopt},
      {"k " + doc + ".-1 {}", std::nullopt},
      {"k " + doc + ".1234567890123456 {}", std::nullopt},
      {"k " + doc.substr(1) + ".1 {}", std::nullopt},
      {"k " + doc + "0.1 {}", std::nullopt},
      {"k 0123456789ABCDEF0123456789abcdef.1 {}", std::nullopt},
      {"k  {}", std::nullopt},
      {R"({"cmd":"a"})", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& [text, expected] : cases) {
    auto parsed = parseBridgeWebMessage(text);
    // Stays empty when the parser refuses, so one comparison catches both a text wrongly accepted
    // and one wrongly refused.
    Parsed got;
    if (parsed) {
      got = std::tuple{parsed->key, parsed->id, parsed->message};
      EXPECT_EQ(parsed->document, doc);
    }
    EXPECT_EQ(got, expected) << text;
  }
  // The answer repeats the request's id and a space before the JSON, which lets the page match it
  // to the call it made.
  EXPECT_EQ(encodeBridgeWebMessageAnswer(doc + ".12", sealBridgeAnswer(BridgeAnswer::reject("no"))),
            doc + R"(.12 {"error":"no","ok":false})");
}

TEST(BridgeMessage, ReadsADocumentsIntroduction) {
  const std::string doc = "0123456789abcdef0123456789abcdef";
  using Parsed = std::optional<std::pair<std::string, std::string>>;
  // The word "document" must stand alone as the second word, followed by the 32 digits and nothing
  // else, not even a space. An empty key still parses here, as it does for requests.
  const std::pair<std::string, Parsed> cases[] = {
      {"k3y document " + doc, std::pair{"k3y", doc}},
      {" document " + doc, std::pair{"", doc}},
      {"k document " + doc + " ", std::nullopt},
      {"k document " + doc.substr(1), std::nullopt},
      {"k document", std::nullopt},
      {"k documents " + doc, std::nullopt},
      {"k " + doc + ".1 document", std::nullopt},
      {"k drag-leave", std::nullopt},
  };
  for (const auto& [text, expected] : cases) {
    auto parsed = parseDocumentIntroduction(text);
    Parsed got;
    if (parsed) got = std::pair{parsed->key, parsed->document};
    EXPECT_EQ(got, expected) << text;
  }
}

// A document's requests count while it is the one shown: from its introduction until the engine
// says it was replaced. A late introduction of a replaced one, or a second one, changes nothing.
TEST(BridgeMessage, OnlyTheDocumentShownNowIsCurrent) {
  DocumentTokens documents;
  EXPECT_FALSE(documents.isCurrent("a"));
  // introduce returns whether the token was taken. Only the first one after the start or after
  // replaced() is, so "b" is refused below and "c" is accepted once "a" has been replaced.
  EXPECT_TRUE(documents.introduce("a"));
  EXPECT_TRUE(documents.isCurrent("a"));
  EXPECT_FALSE(documents.introduce("b"));  // a page's own forgery, after the shell's script
  EXPECT_TRUE(documents.isCurrent("a"));
  EXPECT_FALSE(documents.isCurrent("b"));
  documents.replaced();  // same address or not
  EXPECT_FALSE(documents.isCurrent("a"));
  // With no document shown, the empty token must not count as current, or a request that names no
  // document would match.
  EXPECT_FALSE(documents.isCurrent(""));
  EXPECT_TRUE(documents.introduce("c"));
  EXPECT_TRUE(documents.isCurrent("c"));
  EXPECT_FALSE(documents.isCurrent("a"));
}

TEST(BridgeMessage, ReadsTheDragScriptsReports) {
  using Kind = FileDropEvent::Kind;
  using Parsed = std::optional<std::tuple<std::string, Kind, std::int64_t, std::int64_t>>;
  // Enter, over and drop need exactly two whole numbers of up to 15 digits, with an optional minus
  // but no plus, each after a single space. Leave takes no numbers and reports 0, 0. Unlike a
  // request, a report with an empty key does not parse.
  const std::pair<std::string, Parsed> cases[] = {
      {"k3y drag-enter 10 20", std::tuple{"k3y", Kind::Enter, 10, 20}},
      {"k drag-over -5 0", std::tuple{"k", Kind::Over, -5, 0}},
      {"k drag-drop 123456789012345 7", std::tuple{"k", Kind::Drop, 123456789012345, 7}},
      {"k drag-leave", std::tuple{"k", Kind::Leave, 0, 0}},
      // Paths written into the text are not the script's: they come only from the engine.
      {R"(k drag-drop 1 2 C:\Users\a\secret.txt)", std::nullopt},
      {R"(k drag-drop 1 2 ["C:\\x"])", std::nullopt},
      {"k drag-leave 1 2", std::nullopt},
      {"k drag-enter 1", std::nullopt},
      {"k drag-enter 1  2", std::nullopt},
      {"k drag-enter 1.5 2", std::nullopt},
      {"k drag-enter +1 2", std::nullopt},
      {"k drag-enter 1 2 ", std::nullopt},
      {"k drag-over 1234567890123456 0", std::nullopt},
      {" drag-over 1 2", std::nullopt},
      {"k drag-start 1 2", std::nullopt},
      {"drag-leave", std::nullopt},
  };
  for (const auto& [text, expected] : cases) {
    auto parsed = parseFileDropWebMessage(text);
    Parsed got;
    if (parsed) got = std::tuple{parsed->key, parsed->kind, parsed->position.x, parsed->position.y};
    EXPECT_EQ(got, expected) << text;
  }
  // Every report, well formed or not, is kept apart from requests, which it can never be.
  for (const char* text : {R"(k drag-drop 1 2 C:\x)", "k drag-leave 9", " drag-over"})
    EXPECT_TRUE(isFileDropWebMessage(text)) << text;
  // What decides is the second word, taken whole. Here it is "1", then "1" again because the key
  // is missing, then "drag-overs", so none of them counts as a report.
  for (const char* text : {R"(k 1 {"cmd":"drag-over"})", "drag-over 1 2", "k drag-overs 1 2"})
    EXPECT_FALSE(isFileDropWebMessage(text)) << text;
}

TEST(BridgeMessage, ForeignDragsBelongToWhatTheirListHolds) {
  using Owner = ForeignDragOwner;
  // The whole list decides, whatever its order: one file URI gives the drag to the shell,
  // otherwise one javascript URI gives it to nobody, and anything else, an empty list included, is
  // left to the engine. "1file:/x" is no file URI because a scheme starts with a letter. The
  // literal after \x01 is split because f is a hex digit.
  const std::pair<std::vector<std::string>, Owner> cases[] = {
      {{"file:///home/a/one.txt"}, Owner::Shell},
      {{"https://corvane.example/x", "file:///home/a/one.txt"}, Owner::Shell},
      // As the engine reads a scheme: case, leading controls, tabs and line breaks inside.
      {{"FILE:///home/a/one.txt"}, Owner::Shell},
      {{" \x01"
        "fi\tle:///home/a/one.txt"},
       Owner::Shell},
      {{"https://corvane.example/x"}, Owner::Engine},
      {{"mailto:someone@corvane.example", "http://a/"}, Owner::Engine},
      {{}, Owner::Engine},
      {{"not a uri", "1file:/x"}, Owner::Engine},
      {{"javascript:alert(1)"}, Owner::Nobody},
      {{"https://corvane.example/x", "Java\tScript:alert(1)"}, Owner::Nobody},
      {{"\njavascript:alert(1)"}, Owner::Nobody},
      // A file wins: the shell takes the drag, and only the files in it.
      {{"javascript:alert(1)", "file:///home/a/one.txt"}, Owner::Shell},
  };
  for (const auto& [uris, expected] : cases)
    EXPECT_EQ(ownerOfForeignDrag(uris), expected) << (uris.empty() ? "" : uris.back());
}

TEST(BridgeMessage, AnswerHeadEchoesOnlyTheCallersOwnOrigin) {
  using Headers = std::vector<std::pair<std::string, std::string>>;
  const Headers always{{"Content-Type", "application/json"}, {"Cache-Control", "no-store"}};
  // Vectors compare in order, so the echoed origin has to come after the two fixed headers.
  Headers echoed = always;
  echoed.emplace_back("Access-Control-Allow-Origin", "https://app.corvane.com");
  EXPECT_EQ(bridgeAnswerHead("https://app.corvane.com").headers, echoed);
  // No Origin (the engine sent none): nothing is echoed, least of all a wildcard.
  EXPECT_EQ(bridgeAnswerHead("").headers, always);
  EXPECT_EQ(bridgeAnswerHead("").status, 200);
}

TEST(BridgeMessage, EncodesAnswers) {
  // Object keys come out in alphabetical order: "ok" before "value", but after "error". The
  // whole-text comparisons here depend on that.
  EXPECT_EQ(encodeBridgeAnswer(BridgeAnswer::resolve(json{{"a", 1}})),
            R"({"ok":true,"value":{"a":1}})");
  EXPECT_EQ(encodeBridgeAnswer(BridgeAnswer::resolve(nullptr)), R"({"ok":true,"value":null})");
  EXPECT_EQ(encodeBridgeAnswer(BridgeAnswer::reject("no \"way\"")),
            R"({"error":"no \"way\"","ok":false})");
  // Text that is not UTF-8 goes out replaced rather than failing the answer.
  EXPECT_EQ(encodeBridgeAnswer(BridgeAnswer::resolve("a\xff")),
            "{\"ok\":true,\"value\":\"a\xEF\xBF\xBD\"}");
  // Bytes go out as numbers.
  EXPECT_EQ(encodeBridgeAnswer(BridgeAnswer::resolve(json::binary({0, 9, 10, 99, 100, 255}))),
            R"({"ok":true,"value":[0,9,10,99,100,255]})");
  EXPECT_EQ(encodeBridgeAnswer(BridgeAnswer::resolve(json::binary({}))),
            R"({"ok":true,"value":[]})");
}

TEST(BridgeMessage, AnswersAtAndPastTheLimit) {
  // {"ok":true,"value":[0,255,7]} and {"ok":true,"value":"abcdefg"} are both 29 bytes.
  const BridgeAnswer bytes = BridgeAnswer::resolve(json::binary({0, 255, 7}));
  const BridgeAnswer text = BridgeAnswer::resolve("abcdefg");
  // Bytes and text run through the same checks, so the size counted for a byte list written as
  // numbers has to be as exact as the one for a string.
  for (const BridgeAnswer& answer : {bytes, text}) {
    const std::string whole = encodeBridgeAnswer(answer);
    ASSERT_EQ(whole.size(), 29u) << whole;
    EXPECT_EQ(encodeBridgeAnswer(answer, 29), whole);
    // The limit is inclusive: 29 bytes pass at 29 and are refused at 28. The refusal is itself
    // longer than 28 bytes, so the limit holds for the answer asked for and not for the text that
    // replaces it.
    EXPECT_EQ(encodeBridgeAnswer(answer, 28),
              R"({"error":"the answer of 29 bytes is over the bridge's limit of 28 bytes",)"
              R"("ok":false})");
    // Sealed where the command ran: the text made, a refusal a refusal.
    const BridgeAnswerText sealed = sealBridgeAnswer(answer, 29);
    EXPECT_TRUE(readAnswer(sealed).resolved);
    EXPECT_EQ(sealed.text, whole);
    EXPECT_EQ(encodeBridgeWebMessageAnswer("5", sealed), "5 " + whole);
    const BridgeAnswerText refused = sealBridgeAnswer(answer, 28);
    EXPECT_FALSE(readAnswer(refused).resolved);
    EXPECT_EQ(readAnswer(refused).error,
              "the answer of 29 bytes is over the bridge's limit of 28 bytes");
    EXPECT_EQ(refused.text, encodeBridgeAnswer(answer, 28));
  }
  // The program's own limit, at it and one byte past it: n one-digit bytes take
  // {"ok":true,"value":[ + 2n - 1 + ]} = 2n + 21 bytes, and a 10 in place of a 0 one more.
  std::vector<std::uint8_t> pixels((kMaxBridgeAnswerBytes - 21) / 2, 0);
  pixels[0] = 10;
  EXPECT_EQ(encodeBridgeAnswer(BridgeAnswer::resolve(json::binary(pixels))).size(),
            kMaxBridgeAnswerBytes);
  pixels[1] = 10;
  EXPECT_EQ(readAnswer(sealBridgeAnswer(BridgeAnswer::resolve(json::binary(pixels)))).error,
            "the answer of " + std::to_string(kMaxBridgeAnswerBytes + 1) +
                " bytes is over the bridge's limit of " + std::to_string(kMaxBridgeAnswerBytes) +
                " bytes");
}

TEST(BridgeMessage, ReplacesOnlyLoneSurrogateEscapes) {
  // Works on the raw text, before any parsing. A high half followed by a low half is kept, while
  // the reverse order is two lone halves. An even run of backslashes before the u means that it is
  // plain text, an odd run that it is an escape. Unfinished escapes and text outside strings stay
  // unchanged for the parser to judge.
  const std::pair<const char*, const char*> cases[] = {
      {R"(["\ud83d\ude00"])", R"(["\ud83d\ude00"])"},
      {R"(["\ud83d"])", R"(["\ufffd"])"},
      {R"(["\ude00\ud83d"])", R"(["\ufffd\ufffd"])"},
      {R"(["\uD83D x"])", R"(["\ufffd x"])"},
      {R"(["\\ud83d"])", R"(["\\ud83d"])"},
      {R"(["\\\ud83d"])", R"(["\\\ufffd"])"},
      {R"(["\"\ud800"])", R"(["\"\ufffd"])"},
      {R"({"\ud800":1})", R"({"\ufffd":1})"},
      {R"(["\u0041\ud8"])", R"(["\u0041\ud8"])"},
      {R"(\ud800)", R"(\ud800)"},  // outside a string it is not an escape
      {R"(["\)", R"(["\)"},
  };
  for (const auto& [text, expected] : cases)
    EXPECT_EQ(replaceLoneSurrogateEscapes(text), expected) << text;
}

TEST(BridgeMessage, NestingDepthIgnoresBracketsInStrings) {
  EXPECT_EQ(jsonNestingDepth(R"({"a":[1,{"b":2}]})"), 3);
  // The escaped quote does not end the string, so the brackets after it do not count either and
  // only the outer object is left.
  EXPECT_EQ(jsonNestingDepth(R"({"a":"[[[[\"[[["})"), 1);
  EXPECT_EQ(jsonNestingDepth("plain"), 0);
}

}  // namespace
}  // namespace corvane
