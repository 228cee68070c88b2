/*
 * Follows a permission request from a page's address to the user's kept answer. An address is
 * reduced to a site or refused, the site and the kinds asked for become the words of a question,
 * and the answer goes to a store that can keep it in a small text file. The broker joins these
 * steps: it consults the store, shows one question at a time in a window and holds back the
 * others. The file tests work in a folder of their own, while the broker tests use a store without
 * a file and play the user themselves.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "os/small_file.hpp"
#include "shell/permissions/permission_broker.hpp"
#include "shell/permissions/permission_prompt.hpp"
#include "shell/permissions/permission_site.hpp"
#include "shell/permissions/permission_store.hpp"

namespace corvane {
namespace {

namespace fs = std::filesystem;
using Kind = PermissionKind;

TEST(PermissionSite, WhoMayAskAndHowTheSiteIsNamed) {
  // The host has 86 characters, 70 plus 16. The expected name keeps the last 59, which are 43 of
  // the a's and the whole ending, behind an ellipsis.
  const std::string longHost = std::string(70, 'a') + ".corvane.example";
  struct Case {
    std::string url;
    std::optional<std::string> origin;  // nothing: refused without a question
    std::string shown;
  };
  const Case cases[] = {
      {"https://corvane.example/app/?cvn_lang=en", "https://corvane.example", "corvane.example"},
      {"https://Corvane.EXAMPLE./x", "https://corvane.example.", "corvane.example."},
      {"https://127.0.0.1:47443/app/", "https://127.0.0.1:47443", "127.0.0.1:47443"},
      {"https://corvane.example:443/", "https://corvane.example", "corvane.example"},
      {"https://[::1]:8443/", "https://[::1]:8443", "[::1]:8443"},
      // User information is no part of the origin, and never shown.
      {"https://bank.example@evil.example/", "https://evil.example", "evil.example"},
      // International names in the form that cannot pass for another.
      {"https://xn--80ak6aa92e.com/", "https://xn--80ak6aa92e.com", "xn--80ak6aa92e.com"},
      {"https://\xd0\xb0pple.com/", std::nullopt, ""},
      // A long host keeps its end, which says whose it is.
      {"https://" + longHost + "/", "https://" + longHost,
       "\u2026" + longHost.substr(longHost.size() - 59)},
      // The shell's own pages, in both backends' forms.
      {"corvane://localhost/", std::nullopt, ""},
      {"https://corvane.localhost/", std::nullopt, ""},
      {"http://corvane.localhost/", std::nullopt, ""},
      // Pages shown from text, and every origin that is opaque or not https.
      {"about:blank", std::nullopt, ""},
      {"data:text/html,<p>hi", std::nullopt, ""},
      {"file:///home/me/page.html", std::nullopt, ""},
      {"http://corvane.example/", std::nullopt, ""},
      {"blob:https://corvane.example/1234", "https://corvane.example", "corvane.example"},
      {"blob:null/1234", std::nullopt, ""},
      {"ipc://localhost/1/x", std::nullopt, ""},
      {"", std::nullopt, ""},
      // Hosts a sentence could be made of.
      {"https://a%20b.example/", std::nullopt, ""},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.url);
    // Both backends' local origins must give the same result, so the shell's own pages are refused
    // in either form, whichever backend is in use.
    for (const LocalOrigin& local : {customSchemeLocalOrigin(), httpsLocalOrigin()}) {
      const auto site = permissionSite(test.url, local);
      ASSERT_EQ(site.has_value(), test.origin.has_value());
      if (!site) continue;
      EXPECT_EQ(site->origin, *test.origin);
      EXPECT_EQ(site->shownName, test.shown);
    }
  }
}

TEST(PermissionPrompt, OneQuestionPerKindNamingTheSite) {
  const PermissionSite site{"https://corvane.example", "corvane.example"};
  struct Case {
    // In the order the page asked, which the question need not follow: microphone before camera
    // still reads "camera and microphone", and a camera asked for twice is named once.
    std::vector<Kind> kinds;
    std::string question;
  };
  const Case cases[] = {
      {{Kind::Notifications}, "corvane.example wants to show notifications"},
      {{Kind::Location}, "corvane.example wants to know your location"},
      {{Kind::Camera}, "corvane.example wants to use your camera"},
      {{Kind::Microphone}, "corvane.example wants to use your microphone"},
      {{Kind::ClipboardRead}, "corvane.example wants to see what you copy to the clipboard"},
      {{Kind::Microphone, Kind::Camera}, "corvane.example wants to use your camera and microphone"},
      {{Kind::Camera, Kind::Camera}, "corvane.example wants to use your camera"},
      {{Kind::Location, Kind::Notifications, Kind::ClipboardRead},
       "corvane.example wants to know your location, show notifications and see what you copy "
       "to the clipboard"},
  };
  for (const Case& test : cases) {
    const PermissionPrompt prompt = permissionPrompt(site, test.kinds, "Corvane");
    EXPECT_EQ(prompt.question, test.question);
    EXPECT_EQ(prompt.title, test.question + " - Corvane");
    EXPECT_EQ(prompt.allowLabel, "Allow");
    EXPECT_EQ(prompt.blockLabel, "Block");
    EXPECT_NE(prompt.detail.find("Site permissions"), std::string::npos);
  }
}

TEST(PermissionPrompt, TheKeptAnswersAsTheUserSeesThemToForgetOne) {
  const SitePermissionList list = sitePermissionList(
      {{"https://corvane.example", Kind::Notifications, PermissionDecision::Allow},
       {"https://maps.example:8443", Kind::Location, PermissionDecision::Block},
       {"https://xn--80ak6aa92e.com", Kind::ClipboardRead, PermissionDecision::Allow}},
      "Corvane");
  EXPECT_EQ(list.title, "Site permissions - Corvane");
  EXPECT_EQ(list.entries, (std::vector<std::string>{"corvane.example: notifications allowed",
                                                    "maps.example:8443: location blocked",
                                                    "xn--80ak6aa92e.com: clipboard allowed"}));
  EXPECT_EQ(list.forgetLabel, "Forget");
  EXPECT_TRUE(sitePermissionList({}, "Corvane").entries.empty());
  EXPECT_FALSE(sitePermissionList({}, "Corvane").emptyText.empty());
}

TEST(PermissionKindNames, RoundTripAndUnknownNames) {
  // A name must read back as the same kind, or an answer kept in the file would be lost or land on
  // another kind. A new kind has to be added to this list by hand.
  for (Kind kind :
       {Kind::Notifications, Kind::Location, Kind::Camera, Kind::Microphone, Kind::ClipboardRead})
    EXPECT_EQ(permissionKindNamed(permissionKindName(kind)), kind);
  EXPECT_EQ(permissionKindName(Kind::ClipboardRead), "clipboard-read");
  // Names match exactly: case counts, an underscore is not a hyphen, and location has no second
  // name.
  for (const char* name : {"", "Notifications", "clipboard_read", "geolocation"})
    EXPECT_EQ(permissionKindNamed(name), std::nullopt) << name;
}

constexpr const char* kForm = "corvane site permissions 1\n";

TEST(PermissionFile, ReadsWhatItWrites) {
  const std::vector<RememberedPermission> answers = {
      {"https://corvane.example", Kind::Notifications, PermissionDecision::Allow},
      {"https://maps.example:8443", Kind::Location, PermissionDecision::Block},
      {"https://[::1]:8443", Kind::ClipboardRead, PermissionDecision::Allow},
  };
  const std::string text = formatPermissionFile(answers);
  EXPECT_EQ(text, std::string(kForm) +
                      "https://corvane.example notifications allow\n"
                      "https://maps.example:8443 location block\n"
                      "https://[::1]:8443 clipboard-read allow\n");
  EXPECT_EQ(parsePermissionFile(text), answers);
  // The first line alone gives an empty list, which differs from the nothing that a damaged file
  // gives.
  EXPECT_EQ(parsePermissionFile(kForm), std::vector<RememberedPermission>{});
}

TEST(PermissionFile, AnythingOutOfFormIsDamaged) {
  const std::string good = "https://corvane.example notifications allow\n";
  // Near misses of the accepted form, such as another version, a missing last line end, one space
  // too many or carriage returns. The parser must mend none of them.
  const char* damaged[] = {
      "",
      "https://corvane.example notifications allow\n",  // no first line
      "corvane site permissions 2\nhttps://corvane.example notifications allow\n",
      "corvane site permissions 1\nhttps://corvane.example notifications allow",  // cut short
      "corvane site permissions 1\nhttps://corvane.example notifications allow \n",
      "corvane site permissions 1\nhttps://corvane.example  notifications allow\n",
      "corvane site permissions 1\nhttps://corvane.example notifications\n",
      "corvane site permissions 1\nhttps://corvane.example notifications maybe\n",
      "corvane site permissions 1\nhttps://corvane.example geolocation allow\n",
      "corvane site permissions 1\n\n",
      "corvane site permissions 1\r\nhttps://corvane.example notifications allow\r\n",
      // Sites not in the shell's own form, and pages that may never ask.
      "corvane site permissions 1\nhttps://Corvane.example notifications allow\n",
      "corvane site permissions 1\nhttps://corvane.example/ notifications allow\n",
      "corvane site permissions 1\nhttps://corvane.example:443 notifications allow\n",
      "corvane site permissions 1\nhttp://corvane.example notifications allow\n",
      "corvane site permissions 1\nhttps://corvane.localhost notifications allow\n",
      "corvane site permissions 1\ncorvane://localhost notifications allow\n",
      // The same site and kind twice.
      "corvane site permissions 1\nhttps://corvane.example notifications allow\n"
      "https://corvane.example notifications block\n",
  };
  // The undamaged text has to parse, or a parser that refused everything would pass the loop
  // below.
  ASSERT_TRUE(parsePermissionFile(kForm + good));
  // One bad line spoils the whole file: in the last case the first answer is well formed, yet
  // nothing comes back because the second repeats its site and kind.
  for (const char* text : damaged) EXPECT_EQ(parsePermissionFile(text), std::nullopt) << text;
}

// Gives each test an empty folder and a path in it where no file exists yet, so the test itself
// decides what a store finds.
class PermissionFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() /
              ("corvane-permissions-" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    file_ = (folder_ / "site-permissions").string();
  }
  void TearDown() override { fs::remove_all(folder_); }

  // Reads in binary, so line ends are compared as they stand on disk. A file that cannot be opened
  // gives an empty string.
  std::string contents() const {
    std::ifstream stream(fs::path(file_), std::ios::binary);
    std::stringstream text;
    text << stream.rdbuf();
    return text.str();
  }
  void write(const std::string& text) const {
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before a store reads it.
    std::ofstream(fs::path(file_), std::ios::binary) << text;
  }
  // Directory order is unspecified, so comparing the whole result works only while at most one
  // name is expected. A temporary file left behind would show up here.
  std::vector<std::string> namesInFolder() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder_))
      names.push_back(entry.path().filename().string());
    return names;
  }

  fs::path folder_;
  std::string file_;
};

TEST_F(PermissionFolder, AnswersSurviveANewStoreAndForgettingTakesThemBack) {
  {
    // The inner scope ends this store before another opens the file, so what the second one knows
    // must have come from disk.
    PermissionStore store(file_);
    EXPECT_EQ(store.decision("https://corvane.example", Kind::Notifications), std::nullopt);
    store.remember("https://corvane.example", {Kind::Camera, Kind::Microphone},
                   PermissionDecision::Allow);
    store.remember("https://maps.example", {Kind::Location}, PermissionDecision::Block);
    store.remember("https://corvane.example", {Kind::Notifications}, PermissionDecision::Block);
  }
  EXPECT_EQ(namesInFolder(), std::vector<std::string>{"site-permissions"});
  PermissionStore again(file_);
  EXPECT_EQ(again.decision("https://corvane.example", Kind::Camera), PermissionDecision::Allow);
  EXPECT_EQ(again.decision("https://corvane.example", Kind::Microphone), PermissionDecision::Allow);
  EXPECT_EQ(again.decision("https://maps.example", Kind::Location), PermissionDecision::Block);
  EXPECT_EQ(again.decision("https://maps.example", Kind::Camera), std::nullopt);
  const RememberedNotifications notifications = again.notifications();
  EXPECT_EQ(notifications.allowed, std::vector<std::string>{});
  EXPECT_EQ(notifications.blocked, std::vector<std::string>{"https://corvane.example"});

  EXPECT_TRUE(again.forget("https://corvane.example", Kind::Camera));
  EXPECT_FALSE(again.forget("https://corvane.example", Kind::Camera));
  // A fresh store shows that forgetting reached the file and not just memory. Four entries were
  // kept, since camera and microphone count separately; without camera, three remain.
  EXPECT_EQ(PermissionStore(file_).decision("https://corvane.example", Kind::Camera), std::nullopt);
  EXPECT_EQ(PermissionStore(file_).remembered().size(), 3u);
}

TEST_F(PermissionFolder, ADamagedFileAsksAgainWithOneLineAndIsWrittenAnew) {
  write("corvane site permissions 1\nhttps://corvane.example notifications allo");
  ::testing::internal::CaptureStderr();
  // Has to be built while stderr is captured, because the damage is reported during construction
  // and not at the first lookup.
  PermissionStore store(file_);
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(store.decision("https://corvane.example", Kind::Notifications), std::nullopt);
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
  EXPECT_EQ(said.rfind("corvane: the site permissions in " + file_ + " are damaged", 0), 0u)
      << said;
  store.remember("https://corvane.example", {Kind::Location}, PermissionDecision::Allow);
  // The next answer replaces the file as a whole: the first line is written again and the cut
  // notifications line is gone.
  EXPECT_EQ(contents(), std::string(kForm) + "https://corvane.example location allow\n");
}

TEST_F(PermissionFolder, NoFileHoldsNothingAndSaysNothing) {
  ::testing::internal::CaptureStderr();
  PermissionStore store(file_);
  PermissionStore inMemory(std::nullopt);
  inMemory.remember("https://corvane.example", {Kind::Location}, PermissionDecision::Allow);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_TRUE(store.remembered().empty());
  EXPECT_EQ(inMemory.decision("https://corvane.example", Kind::Location),
            PermissionDecision::Allow);
  EXPECT_TRUE(namesInFolder().empty());
}

TEST_F(PermissionFolder, AFileThatCannotBeWrittenKeepsTheAnswersForTheRun) {
  // A folder in the file's place: neither read nor replaced.
  fs::create_directory(fs::path(file_));
  ::testing::internal::CaptureStderr();
  PermissionStore store(file_);
  store.remember("https://corvane.example", {Kind::Location}, PermissionDecision::Allow);
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("could not be read"), std::string::npos) << said;
  EXPECT_NE(said.find("the answers are kept until the program ends"), std::string::npos) << said;
  EXPECT_EQ(store.decision("https://corvane.example", Kind::Location), PermissionDecision::Allow);
  // What was in the way is left as it was, and no temporary file stays.
  EXPECT_TRUE(fs::is_directory(fs::path(file_)));
  EXPECT_EQ(namesInFolder(), std::vector<std::string>{"site-permissions"});
}

TEST_F(PermissionFolder, ReplacingAFileIsWholeOrNothing) {
  write("old contents\n");
  EXPECT_FALSE(replaceSmallFile(file_, "new contents\n"));
  EXPECT_EQ(contents(), "new contents\n");
  EXPECT_EQ(namesInFolder(), std::vector<std::string>{"site-permissions"});
  // Into a folder that does not exist: an error, and nothing made.
  const std::string nowhere = (folder_ / "missing" / "site-permissions").string();
  EXPECT_TRUE(replaceSmallFile(nowhere, "x"));
  EXPECT_FALSE(fs::exists(folder_ / "missing"));

  const SmallFile read = readSmallFile(file_, 100);
  EXPECT_TRUE(read.exists);
  EXPECT_EQ(read.contents, "new contents\n");
  // The contents are 13 bytes, over the limit of 4. The result is an error without contents, not
  // the first 4 bytes, so a cut text cannot pass for a whole one.
  const SmallFile tooLarge = readSmallFile(file_, 4);
  EXPECT_TRUE(tooLarge.error);
  EXPECT_EQ(tooLarge.contents, "");
  // A file that is not there is no error, even when its folder is missing too.
  const SmallFile missing = readSmallFile(nowhere, 100);
  EXPECT_FALSE(missing.exists);
  EXPECT_FALSE(missing.error);
}

// The broker with a question the test answers itself.
class Broker : public ::testing::Test {
 protected:
  // A question the broker has shown. Calling answered settles it, and the member is emptied at
  // that moment, so an empty one marks a question already closed.
  struct Asked {
    std::string window;
    PermissionPrompt prompt;
    PermissionAnswered answered;
  };

  Broker()
      : broker_(
            store_, customSchemeLocalOrigin(), "Corvane",
            [this](const std::string& window, const PermissionPrompt& prompt,
                   PermissionAnswered answered) -> Result<void> {
              if (refuseToShow_) return makeError("no display");
              asked_.push_back({window, prompt, std::move(answered)});
              return {};
            },
            [this](const std::string& window) {
              withdrawn_.push_back(window);
              // As a backend does: the question it closes reports nothing.
              for (Asked& asked : asked_)
                if (asked.window == window && asked.answered) std::exchange(asked.answered, {})({});
            }) {}

  // Asks and returns where the decision lands (nothing while undecided).
  std::shared_ptr<std::optional<bool>> ask(const std::string& url, std::vector<Kind> kinds,
                                           const std::string& window = "main") {
    // Shared because the decision may come after this function has returned, and some tests drop
    // the result at once; the callback's own reference keeps the place it writes to alive. The
    // optional is empty while undecided, then true or false.
    auto decided = std::make_shared<std::optional<bool>>();
    broker_.request(window, PermissionRequest{url, std::move(kinds)},
                    [decided](bool allowed) { *decided = allowed; });
    return decided;
  }
  void answer(std::size_t index, std::optional<bool> allowed) {
    // The callback is moved out before it is called. Answering can make the broker show the next
    // question at once, which appends to asked_ and may move its elements while the call is still
    // running.
    std::exchange(asked_.at(index).answered, {})(allowed);
  }

  PermissionStore store_{std::nullopt};
  std::vector<Asked> asked_;
  std::vector<std::string> withdrawn_;
  bool refuseToShow_ = false;
  // Has to stay the last member: members are built in order, so the store and the records the
  // callbacks use exist before the broker and outlive it.
  PermissionBroker broker_;
};

constexpr const char* kSite = "https://corvane.example/app/";

TEST_F(Broker, TheUsersAnswerDecidesAndIsRememberedPerSiteAndKind) {
  for (const bool allow : {true, false}) {
    SCOPED_TRACE(allow);
    // The broker works on store_ itself, so assigning a new store also clears what the broker
    // finds. Otherwise the second pass would meet the first one's answer and ask nothing.
    store_ = PermissionStore(std::nullopt);
    asked_.clear();
    const auto first = ask(kSite, {Kind::Notifications});
    ASSERT_EQ(asked_.size(), 1u);
    EXPECT_EQ(asked_[0].prompt.question, "corvane.example wants to show notifications");
    EXPECT_FALSE(first->has_value());
    answer(0, allow);
    EXPECT_EQ(*first, allow);
    EXPECT_EQ(store_.decision("https://corvane.example", Kind::Notifications),
              allow ? PermissionDecision::Allow : PermissionDecision::Block);
    // Asked again, on any page of the site: the answer without a question.
    EXPECT_EQ(*ask("https://corvane.example/other", {Kind::Notifications}), allow);
    EXPECT_EQ(broker_.state(kSite, Kind::Notifications), allow);
    EXPECT_EQ(asked_.size(), 1u);
    // Another kind, or another site, is a question of its own.
    ask(kSite, {Kind::Location});
    // Both requests come from the window main, so the first is shown and this one waits: the count
    // goes from 1 to 2, not 3.
    ask("https://corvane.example:8443/", {Kind::Notifications});
    EXPECT_EQ(asked_.size(), 2u);
    // Drops the open question and the waiting one. If they stayed, the first request of the second
    // pass would have to wait, and its check for exactly one question would fail.
    broker_.documentChanged("main");
  }
}

TEST_F(Broker, PagesThatMayNotAskAreRefusedWithoutAQuestion) {
  for (const char* url : {"corvane://localhost/", "about:blank", "http://corvane.example/",
                          "file:///tmp/x.html", "data:text/html,x"}) {
    EXPECT_EQ(*ask(url, {Kind::Notifications}), false) << url;
    EXPECT_EQ(broker_.state(url, Kind::Notifications), false) << url;
  }
  EXPECT_EQ(*ask(kSite, {}), false);
  EXPECT_TRUE(asked_.empty());
  // A refusal by rule is not the user's answer, so it is not kept.
  EXPECT_TRUE(store_.remembered().empty());
}

TEST_F(Broker, OneQuestionAtATimeAndTheSameRequestJoinsTheOpenOne) {
  const auto notifications = ask(kSite, {Kind::Notifications});
  const auto again = ask(kSite, {Kind::Notifications});
  const auto media = ask(kSite, {Kind::Camera, Kind::Microphone});
  // The same kinds in another order are the same request and join the one waiting. The camera
  // alone, below, is a different request with its own turn.
  const auto mediaAgain = ask(kSite, {Kind::Microphone, Kind::Camera});
  const auto camera = ask(kSite, {Kind::Camera});
  const auto elsewhere = ask(kSite, {Kind::Location}, "other");
  ASSERT_EQ(asked_.size(), 2u);  // main's first, and the other window's
  EXPECT_EQ(asked_[1].window, "other");
  // One answer settles both requests that share the question, and the next in line is shown before
  // this call returns, as asked_[2].
  answer(0, true);
  EXPECT_EQ(*notifications, true);
  EXPECT_EQ(*again, true);
  ASSERT_EQ(asked_.size(), 3u);
  EXPECT_EQ(asked_[2].prompt.question, "corvane.example wants to use your camera and microphone");
  answer(2, false);
  EXPECT_EQ(*media, false);
  EXPECT_EQ(*mediaAgain, false);
  // The camera alone was settled by that answer: no question for it.
  EXPECT_EQ(*camera, false);
  EXPECT_EQ(asked_.size(), 3u);
  EXPECT_FALSE(elsewhere->has_value());
}

TEST_F(Broker, ARequestWhosePageGoesAwayIsDroppedAndNothingIsKept) {
  const auto shown = ask(kSite, {Kind::Location});
  const auto queued = ask(kSite, {Kind::Camera});
  const auto elsewhere = ask(kSite, {Kind::Camera}, "other");
  // Two requests of main end here, but only one was on screen, hence a single withdrawal. The page
  // is told false, yet the store stays empty because the user decided nothing.
  broker_.documentChanged("main");
  EXPECT_EQ(withdrawn_, std::vector<std::string>{"main"});
  EXPECT_EQ(*shown, false);
  EXPECT_EQ(*queued, false);
  EXPECT_FALSE(elsewhere->has_value());
  EXPECT_TRUE(store_.remembered().empty());
  // The page asks again: a new question, and its answer counts.
  const auto later = ask(kSite, {Kind::Location});
  // The questions shown so far are location, the other window's camera, and this one. The queued
  // camera was dropped before it appeared.
  ASSERT_EQ(asked_.size(), 3u);
  answer(2, true);
  EXPECT_EQ(*later, true);
  broker_.documentChanged("main");
  EXPECT_EQ(withdrawn_.size(), 1u) << "nothing was open to withdraw";
}

TEST_F(Broker, AQuestionClosedUnansweredRefusesAndAsksAgainNextTime) {
  const auto first = ask(kSite, {Kind::Notifications});
  // Closing a question is not the same as Block: this request is refused, but no decision is kept
  // and the next request asks afresh.
  answer(0, std::nullopt);
  EXPECT_EQ(*first, false);
  EXPECT_EQ(broker_.state(kSite, Kind::Notifications), std::nullopt);
  ask(kSite, {Kind::Notifications});
  EXPECT_EQ(asked_.size(), 2u);
}

TEST_F(Broker, AQuestionThatCannotBeShownRefusesWithALine) {
  refuseToShow_ = true;
  ::testing::internal::CaptureStderr();
  // The refusal comes within the request itself, so nothing waits for an answer that cannot come.
  // The message names the origin, not the full address.
  const auto decided = ask(kSite, {Kind::Location});
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(*decided, false);
  EXPECT_EQ(said,
            "corvane: the question for https://corvane.example could not be shown (no display); "
            "the page is refused\n");
  EXPECT_TRUE(store_.remembered().empty());
}

}  // namespace
}  // namespace corvane
