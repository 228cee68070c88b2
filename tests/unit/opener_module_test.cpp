// The opener's scope, refusal texts and reveal checks, with a recording system in place of the
// desktop: a refused call must never reach it.
#include "links/opener_module.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "links/opener_scope.hpp"
#include "shell/bridge/bridge.hpp"

namespace corvane {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// Keeps what reached the system, in call order.
struct Recorder {
  std::vector<std::string> opened;
  std::vector<RevealGroup> revealed;
};

// Builds the module on two callbacks that record their argument and succeed, so a rejection seen
// through this fixture comes from the module's own checks and not from the system.
class OpenerModuleTest : public ::testing::Test {
 protected:
  // The callbacks hold this fixture's address and write into its recorder when a command runs.
  OpenerModuleTest()
      : module_(openerModule({[this](const std::string& url) -> Result<void> {
                                recorder_.opened.push_back(url);
                                return {};
                              },
                              [this](const RevealGroup& group) -> Result<void> {
                                recorder_.revealed.push_back(group);
                                return {};
                              }})) {}

  // Runs a command under the program's own opener scope, with the grants added by the caller. With
  // none given, that scope alone decides. An unknown command name throws from at() instead of
  // giving an answer.
  BridgeAnswer call(const std::string& command, json args,
                    std::vector<ScopeList> grantScopes = {}) {
    CommandCall request{
        command, std::move(args),       {}, corvaneAccessPolicy().scopeOfModule("opener"), "main",
        "main",  std::move(grantScopes)};
    return runCommand(module_.commands.at(command), request);
  }

  Recorder recorder_;
  Module module_;
};

TEST_F(OpenerModuleTest, ProgramScopeAdmitsTheFourSchemesWithTheDefaultHandlerOnly) {
  struct Case {
    json args;
    const char* refusal;  // nullptr: opened
  };
  // The scheme is compared with its case, so HTTPS is refused, and the address is not trimmed, so
  // a leading space is refused and shows as two spaces in the text. A null program counts as none
  // given, but an empty string counts as a named program and is refused.
  const Case cases[] = {
      {{{"url", "mailto:someone@example.com"}}, nullptr},
      {{{"url", "tel:+15550100"}}, nullptr},
      {{{"url", "http://example.com/"}}, nullptr},
      {{{"url", "https://example.com/a?b#c"}}, nullptr},
      {{{"url", "https://example.com/"}, {"with", nullptr}}, nullptr},
      {{{"url", "HTTPS://example.com/"}}, "Not allowed to open url HTTPS://example.com/"},
      {{{"url", "javascript:alert(1)"}}, "Not allowed to open url javascript:alert(1)"},
      {{{"url", "file:///etc/passwd"}}, "Not allowed to open url file:///etc/passwd"},
      {{{"url", "data:text/html,x"}}, "Not allowed to open url data:text/html,x"},
      {{{"url", " https://example.com/"}}, "Not allowed to open url  https://example.com/"},
      {{{"url", ""}}, "Not allowed to open url "},
      {{{"url", "https://example.com/"}, {"with", "firefox"}},
       "Not allowed to open url https://example.com/ with firefox"},
      {{{"url", "mailto:a@b.c"}, {"with", ""}}, "Not allowed to open url mailto:a@b.c with "},
      {json::object(),
       "invalid args `url` for command `open_url`: command open_url missing required key url"},
      {{{"url", 5}},
       "invalid args `url` for command `open_url`: invalid type: number, expected a string"},
      {{{"url", "https://example.com/"}, {"with", 1}},
       "invalid args `with` for command `open_url`: invalid type: number, expected a string"},
  };
  for (const Case& c : cases) {
    // Cleared for each case, so that the checks below see this call alone.
    recorder_.opened.clear();
    BridgeAnswer answer = call("open_url", c.args);
    if (c.refusal) {
      EXPECT_FALSE(answer.resolved) << c.args;
      EXPECT_EQ(answer.error, c.refusal) << c.args;
      EXPECT_TRUE(recorder_.opened.empty()) << c.args;
    } else {
      EXPECT_TRUE(answer.resolved) << c.args << ": " << answer.error;
      EXPECT_EQ(answer.value, nullptr) << c.args;
      // Opened exactly once, with the address unchanged.
      EXPECT_EQ(recorder_.opened, std::vector<std::string>{c.args["url"].get<std::string>()});
    }
  }
}

TEST_F(OpenerModuleTest, GrantScopesComeFirstAndDenyWinsOverAnyAllow) {
  // The first list of a ScopeList admits and the second denies. This one denies a single host,
  // which the program's scope would otherwise admit.
  const ScopeList denyExample{{}, {{{"url", "https://example.com/*"}}}};
  const ScopeList allowFtp{{{{"url", "ftp://*"}}}, {}};
  BridgeAnswer denied = call("open_url", {{"url", "https://example.com/x"}}, {denyExample});
  EXPECT_EQ(denied.error, "Not allowed to open url https://example.com/x");
  // The same grant leaves other hosts alone: this address is still admitted by the program's
  // scope, though the grant itself admits nothing.
  BridgeAnswer elsewhere = call("open_url", {{"url", "https://example.org/x"}}, {denyExample});
  EXPECT_TRUE(elsewhere.resolved) << elsewhere.error;
  BridgeAnswer added = call("open_url", {{"url", "ftp://example.org/"}}, {allowFtp});
  EXPECT_TRUE(added.resolved) << added.error;
  // An entry that admits any program still cannot open with one: nothing here opens with a named
  // program, and the default handler in its place would not be what the page asked for.
  const ScopeList anyProgram{{{{"url", "https://*"}, {"app", true}}}, {}};
  BridgeAnswer named =
      call("open_url", {{"url", "https://example.org/y"}, {"with", "browser"}}, {anyProgram});
  EXPECT_EQ(named.error, "Not allowed to open url https://example.org/y with browser");
  // The denied address and the one with a named program left no trace.
  EXPECT_EQ(recorder_.opened,
            (std::vector<std::string>{"https://example.org/x", "ftp://example.org/"}));
}

// The arguments pass every check, so the callbacks are reached, and their error text must come
// back word for word.
TEST_F(OpenerModuleTest, FailureOfTheSystemIsTheCallsRejection) {
  Module failing = openerModule(
      {[](const std::string&) -> Result<void> { return makeError("no handler (os error 1155)"); },
       [](const RevealGroup&) -> Result<void> { return makeError("no file manager"); }});
  CommandCall request{"open_url", {{"url", "tel:1"}},
                      {},         corvaneAccessPolicy().scopeOfModule("opener"),
                      "main",     "main",
                      {}};
  EXPECT_EQ(runCommand(failing.commands.at("open_url"), request).error,
            "no handler (os error 1155)");
  // The command is looked up separately from the request, so the name in the request has to change
  // together with the one passed to at() below.
  request.command = "reveal_item_in_dir";
  // The working folder is sure to exist. It must not be a root, though, or the missing parent
  // would be reported before the system is asked.
  request.args = {{"paths", {fs::current_path().string()}}};
  EXPECT_EQ(runCommand(failing.commands.at("reveal_item_in_dir"), request).error,
            "no file manager");
}

// Without "app" an entry admits the default handler only; true admits it and any program; a string
// admits that program alone; false admits nothing. In the address, * stands for any run of
// characters and ? for a single one.
TEST(OpenerScope, EntriesAndProgramRules) {
  struct Case {
    json value;
    // Empty means the default handler.
    std::optional<std::string> program;
    bool matches;  // against "https://a.example/"
  };
  const Case cases[] = {
      {{{"url", "https://*"}}, std::nullopt, true},
      {{{"url", "https://*"}}, "browser", false},
      {{{"url", "https://*"}, {"app", true}}, "browser", true},
      {{{"url", "https://*"}, {"app", true}}, std::nullopt, true},
      {{{"url", "https://*"}, {"app", false}}, std::nullopt, false},
      {{{"url", "https://*"}, {"app", "browser"}}, "browser", true},
      {{{"url", "https://*"}, {"app", "browser"}}, "other", false},
      {{{"url", "https://*"}, {"app", "browser"}}, std::nullopt, false},
      {{{"url", "https://?.example/"}}, std::nullopt, true},
      {{{"url", "https://a.example"}}, std::nullopt, false},  // the whole text, not a prefix
      {{{"url", "https://*"}, {"app", 3}}, std::nullopt, false},
      {{{"path", "https://*"}}, std::nullopt, false},  // a path entry never matches an address
      {{{"url", 3}}, std::nullopt, false},
      {"https://*", std::nullopt, false},
  };
  for (const Case& c : cases) {
    std::optional<OpenerScopeEntry> entry = readScopeEntry(c.value);
    // A value that cannot be read as an entry and an entry that does not match both count as false
    // here, so the table does not tell them apart.
    EXPECT_EQ(entry && addressMatches(*entry, "https://a.example/", c.program), c.matches)
        << c.value << " " << c.program.value_or("(none)");
  }
  // A path entry is read without error, with its pattern kept; it is the matching above that turns
  // it down for addresses.
  EXPECT_EQ(readScopeEntry({{"path", "/x/*"}}),
            (OpenerScopeEntry{OpenerScopeEntry::Kind::Path, "/x/*", {}}));
}

// Adds real files to the fixture, since the reveal command checks that each path exists before it
// calls the system.
class RevealTest : public OpenerModuleTest {
 protected:
  RevealTest() {
    // The seed is the same for all tests of one run, and so is the folder's name. Each test gets
    // fresh contents because the destructor removes the folder.
    root_ = fs::temp_directory_path() /
            ("corvane-reveal-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    fs::create_directories(root_ / "one");
    fs::create_directories(root_ / "two");
    // The folders have to be there first, as a stream does not create them. Each temporary stream
    // closes its file at the end of the statement.
    for (const char* name : {"one/a", "one/b", "two/c"}) std::ofstream(root_ / name) << name;
  }
  ~RevealTest() override { fs::remove_all(root_); }

  std::string at(const char* name) const { return (root_ / name).string(); }

  fs::path root_;
};

TEST_F(RevealTest, RefusedPathsNeverReachTheFileManager) {
  // A path that exists but has nothing above it, so it passes the existence check and fails on the
  // missing parent.
  const std::string root = fs::current_path().root_path().string();
  // One bad path refuses the whole call: one/a exists, but next to two/missing it is not shown
  // either.
  const std::pair<json, std::string> cases[] = {
      {{""}, "cannot make an empty path absolute"},
      {{at("one/missing")}, "path doesn't exist"},
      {{at("one/a"), at("two/missing")}, "path doesn't exist"},
      {{"relative-name-that-does-not-exist"}, "path doesn't exist"},
      {{root}, "Path doesn't have a parent: " + root},
      // The text before the NUL names an existing file; it must not be the one shown.
      {{at("one/a") + std::string(1, '\0') + "x"},
       "invalid args `paths` for command `reveal_item_in_dir`: a path must not contain a NUL "
       "character"},
      {json("not a list"),
       "invalid args `paths` for command `reveal_item_in_dir`: invalid type: string, expected a "
       "sequence"},
  };
  for (const auto& [paths, text] : cases) {
    BridgeAnswer answer = call("reveal_item_in_dir", {{"paths", paths}});
    EXPECT_FALSE(answer.resolved) << paths;
    EXPECT_EQ(answer.error, text) << paths;
  }
  // Checked once after the loop, as every case must leave the recorder untouched.
  EXPECT_TRUE(recorder_.revealed.empty());
}

// The system would read only up to a NUL: what the scope admitted would not be what is opened,
// or the item shown would not be the one checked. Refused as an argument, before the scope or
// any path is looked at, wherever the NUL is.
TEST_F(RevealTest, ANulAnywhereInAnAddressProgramOrPathIsAnArgumentError) {
  // Built by count, because a literal "\0" would be read as a C string and give an empty one.
  const std::string nul(1, '\0');
  const std::string url =
      "invalid args `url` for command `open_url`: the address must not "
      "contain a NUL character";
  const std::string with =
      "invalid args `with` for command `open_url`: the program's name must "
      "not contain a NUL character";
  const std::string paths =
      "invalid args `paths` for command `reveal_item_in_dir`: a path must "
      "not contain a NUL character";
  // Admits everything, so that only the NUL can be the reason for a refusal.
  const ScopeList everything{{{{"url", "*"}, {"app", true}}}, {}};
  struct Case {
    const char* command;
    json args;
    std::string error;
  };
  // When address and program both hold a NUL, the address is the one reported, so it is checked
  // first.
  const Case cases[] = {
      {"open_url", {{"url", "https://x/" + nul + "file:///etc/passwd"}}, url},
      {"open_url", {{"url", nul + "https://x/"}}, url},
      {"open_url", {{"url", "https://x/" + nul}}, url},
      {"open_url", {{"url", nul}}, url},
      {"open_url", {{"url", "javascript:x" + nul + "https://x/"}}, url},
      {"open_url", {{"url", "https://x/"}, {"with", "browser" + nul + "other"}}, with},
      {"open_url", {{"url", "https://x/"}, {"with", nul}}, with},
      {"open_url", {{"url", "https://x/" + nul}, {"with", "browser" + nul}}, url},
      {"reveal_item_in_dir", {{"paths", {at("one/a") + nul}}}, paths},
      {"reveal_item_in_dir", {{"paths", {nul + at("one/a")}}}, paths},
      {"reveal_item_in_dir", {{"paths", {at("one/a"), at("two/c") + nul + "x"}}}, paths},
      // Checked before any path is: the missing one would otherwise be the reason.
      {"reveal_item_in_dir", {{"paths", {at("one/missing"), at("one/a") + nul}}}, paths},
  };
  for (const Case& c : cases) {
    // Each case runs with the program's scope alone and again with everything admitted. The
    // javascript address would fail the scope in the first round, so the argument error there
    // shows that the NUL is looked for earlier.
    for (const std::vector<ScopeList>& grants :
         {std::vector<ScopeList>{}, std::vector<ScopeList>{everything}}) {
      BridgeAnswer answer = call(c.command, c.args, grants);
      EXPECT_FALSE(answer.resolved) << c.args;
      EXPECT_EQ(answer.error, c.error) << c.args;
    }
  }
  EXPECT_TRUE(recorder_.opened.empty());
  EXPECT_TRUE(recorder_.revealed.empty());
  // Without the NUL, the same calls go through.
  EXPECT_TRUE(call("open_url", {{"url", "https://x/"}}).resolved);
  EXPECT_TRUE(call("reveal_item_in_dir", {{"paths", {at("one/a"), at("two/c")}}}).resolved);
  EXPECT_EQ(recorder_.opened, std::vector<std::string>{"https://x/"});
  // One call, but two groups: the files lie in different folders, and the system is asked once per
  // folder.
  EXPECT_EQ(recorder_.revealed.size(), 2u);
}

// Groups come in the order in which their folders first appear. The third path, one/b, therefore
// joins a in the first group, ahead of two/c. The last path names the folder two itself, so its
// trailing slash is dropped and it is shown inside the root.
TEST_F(RevealTest, ItemsAreGroupedByFolderInTheOrderGiven) {
  const fs::path previous = fs::current_path();
  // Makes the bare name "a" resolve to one/a.
  fs::current_path(root_ / "one");
  BridgeAnswer answer = call("reveal_item_in_dir",
                             {{"paths", {"a", at("two/c"), at("one/../one/b"), at("two") + "/"}}});
  // The working folder belongs to the whole process. It is put back before the ASSERT, which may
  // leave the test early, and before the destructor removes the folder it pointed to.
  fs::current_path(previous);
  ASSERT_TRUE(answer.resolved) << answer.error;
  // The command returns normalised paths, so the expected ones have to start from a normalised
  // root.
  const Path root(root_.lexically_normal().string());
  EXPECT_EQ(recorder_.revealed,
            (std::vector<RevealGroup>{{root / "one", {root / "one" / "a", root / "one" / "b"}},
                                      {root / "two", {root / "two" / "c"}},
                                      {root, {root / "two"}}}));
  // An empty list succeeds without calling the system, so the count stays at three.
  EXPECT_TRUE(call("reveal_item_in_dir", {{"paths", json::array()}}).resolved);
  EXPECT_EQ(recorder_.revealed.size(), 3u);
}

TEST(OpenerModule, ScriptIsForTopLevelDocumentsAndBothCommandsRunOnWorkers) {
  // Only the module's description is read and no command is run, so nothing is opened on the
  // desktop.
  const Module module = openerModule();
  EXPECT_EQ(module.name, "opener");
  ASSERT_TRUE(module.pageScript);
  EXPECT_TRUE(module.pageScript->topLevelOnly);
  // Fixes the number of commands, so one added to the module fails here until it is also listed in
  // the loop below.
  EXPECT_EQ(module.commands.size(), 2u);
  for (const char* command : {"open_url", "reveal_item_in_dir"})
    EXPECT_EQ(module.commands.at(command).thread, CommandThread::Worker) << command;
}

}  // namespace
}  // namespace corvane
