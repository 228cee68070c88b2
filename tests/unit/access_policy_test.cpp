/*
 * Checks the program's own access policy, then the matching and name-splitting rules beneath it.
 * The CorvanePolicyTest cases share one constant policy, built on first use, and compare its
 * catalogue, grants and scopes with values written out here, so a change to the policy needs a
 * matching change in these numbers and lists. FindGrantsTest fills a small table of its own to
 * reach denials, patterns and scope references, and the last suite covers parseCommandName alone.
 */
#include "context/access_policy.hpp"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace corvane {
namespace {

// The one entry that every granted command must carry: a local page, the window "main", no webview
// patterns and no scope reference.
const CommandGrant kLauncherGrant{LocalContext{}, {"main"}, {}, std::nullopt};
// A remote caller, used to show that being in the main window does not admit a page that is not
// local.
const Caller kHostedPage = Caller::remotePage("https://corvane.example/app/?cvn_lang=en");

class CorvanePolicyTest : public testing::Test {
 protected:
  static const AccessPolicy& policy() {
    static const AccessPolicy built = corvaneAccessPolicy();
    return built;
  }
};

// Commands named by the module's permissions, whichever way they point.
std::set<std::string> commandsOf(const ModuleCatalogue& module) {
  // A set, because the allow and the deny permission name the same command and it must count once.
  std::set<std::string> commands;
  for (const auto& [identifier, rule] : module.permissions) {
    commands.insert(rule.allowedCommands.begin(), rule.allowedCommands.end());
    commands.insert(rule.deniedCommands.begin(), rule.deniedCommands.end());
  }
  return commands;
}

// Commands are written with underscores and permission identifiers with hyphens: "open_url" is
// looked up as "allow-open-url".
std::string hyphenated(std::string command) {
  for (char& c : command) {
    if (c == '_') c = '-';
  }
  return command;
}

TEST_F(CorvanePolicyTest, CatalogueHasEveryModuleWithItsCommandCount) {
  // Vectors compare in order, so the rows must follow the catalogue's iteration order, here sorted
  // by key. "core" names no commands itself; its default bundle only refers to the bundles of
  // other modules.
  const std::vector<std::pair<std::string, std::size_t>> expected = {
      {"core", 0},          {"core:app", 15},    {"core:event", 4},     {"core:image", 5},
      {"core:menu", 22},    {"core:path", 8},    {"core:resources", 1}, {"core:tray", 12},
      {"core:webview", 18}, {"core:window", 78}, {"opener", 3}};
  std::vector<std::pair<std::string, std::size_t>> actual;
  for (const auto& [key, module] : policy().catalogue)
    actual.emplace_back(key, commandsOf(module).size());
  EXPECT_EQ(actual, expected);
}

TEST_F(CorvanePolicyTest, EveryCommandHasExactlyAnAllowAndADenyPermission) {
  for (const auto& [key, module] : policy().catalogue) {
    // Two permissions for each command, one allowing and one denying it. For "opener" that is 2 *
    // 3, plus the one added below, so 7; comparing the total catches permissions that belong to no
    // command.
    std::size_t expectedPermissions = 2 * commandsOf(module).size();
    for (const std::string& command : commandsOf(module)) {
      const auto allow = module.permissions.find("allow-" + hyphenated(command));
      const auto deny = module.permissions.find("deny-" + hyphenated(command));
      // Both lookups are asserted, not just expected, because the lines below dereference the
      // iterators.
      ASSERT_NE(allow, module.permissions.end()) << key << " " << command;
      ASSERT_NE(deny, module.permissions.end()) << key << " " << command;
      EXPECT_EQ(allow->second.allowedCommands, std::vector<std::string>{command});
      EXPECT_TRUE(allow->second.deniedCommands.empty());
      EXPECT_EQ(deny->second.deniedCommands, std::vector<std::string>{command});
      EXPECT_TRUE(deny->second.allowedCommands.empty());
      EXPECT_EQ(allow->second.scope, ScopeList{});
      EXPECT_EQ(deny->second.scope, ScopeList{});
    }
    if (key == "opener") ++expectedPermissions;  // "allow-default-urls"
    EXPECT_EQ(module.permissions.size(), expectedPermissions) << key;
    EXPECT_EQ(module.defaultBundle.identifier, "default");
    // Only "core" may list something other than "allow-" members, so no other module's default
    // bundle can bring in a denial.
    for (const std::string& member : module.defaultBundle.members) {
      EXPECT_TRUE(member.starts_with("allow-") || key == "core") << key << " " << member;
    }
  }
}

TEST_F(CorvanePolicyTest, DefaultBundlesListTheirMembersInOrder) {
  EXPECT_EQ(policy().catalogue.at("core").defaultBundle.members,
            (std::vector<std::string>{
                "core:path:default", "core:event:default", "core:window:default",
                "core:webview:default", "core:app:default", "core:image:default",
                "core:resources:default", "core:menu:default", "core:tray:default"}));
  EXPECT_EQ(policy().catalogue.at("opener").defaultBundle.members,
            (std::vector<std::string>{"allow-open-url", "allow-reveal-item-in-dir",
                                      "allow-default-urls"}));
  const std::vector<std::string>& app = policy().catalogue.at("core:app").defaultBundle.members;
  // An assertion, since indexes 6 and 7 are read next and a shorter list would be read past its
  // end.
  ASSERT_EQ(app.size(), 8u);
  EXPECT_EQ(app[6], "allow-movra-version");
  EXPECT_EQ(app[7], "allow-version");
}

TEST_F(CorvanePolicyTest, GrantsExactlyTheDefaultBundlesToTheLauncher) {
  const AccessPolicy& p = policy();
  // The sum of the per-module counts below: 8 + 4 + 5 + 22 + 2 + 8 + 1 + 12 + 4 + 28 = 94.
  EXPECT_EQ(p.grants.size(), 94u);
  std::map<std::string, std::size_t> perModule;
  for (const auto& [name, entries] : p.grants) {
    // Comparing the whole list also rules out a second entry that would widen a command's reach.
    EXPECT_EQ(entries, std::vector<CommandGrant>{kLauncherGrant}) << name;
    const std::optional<CommandName> parsed = parseCommandName(name);
    ASSERT_TRUE(parsed) << name;
    ++perModule[std::string(parsed->module)];
  }
  // Full command names use "app" where the catalogue key is "core:app". "opener" counts 2 although
  // its bundle has three members, because "allow-default-urls" adds no command.
  EXPECT_EQ(perModule, (std::map<std::string, std::size_t>{{"app", 8},
                                                           {"event", 4},
                                                           {"image", 5},
                                                           {"menu", 22},
                                                           {"opener", 2},
                                                           {"path", 8},
                                                           {"resources", 1},
                                                           {"tray", 12},
                                                           {"webview", 4},
                                                           {"window", 28}}));
  EXPECT_TRUE(p.denials.empty());
  EXPECT_TRUE(p.commandScopes.empty());
}

TEST_F(CorvanePolicyTest, OpenerScopeIsTheFourDefaultUrlKinds) {
  const std::optional<ScopeList> opener = policy().scopeOfModule("opener");
  ASSERT_TRUE(opener);
  EXPECT_EQ(opener->allow, (std::vector<nlohmann::json>{{{"url", "mailto:*"}},
                                                        {{"url", "tel:*"}},
                                                        {{"url", "http://*"}},
                                                        {{"url", "https://*"}}}));
  EXPECT_TRUE(opener->deny.empty());
  // Scopes are looked up by the short module name, so "core:opener" finds nothing, and neither
  // does "window", which has no scope. Reference 0 is absent as well, since the policy has no
  // command scopes.
  EXPECT_EQ(policy().moduleScopes.size(), 1u);
  EXPECT_FALSE(policy().scopeOfModule("window"));
  EXPECT_FALSE(policy().scopeOfModule("core:opener"));
  EXPECT_FALSE(policy().scopeOfReference(0));
}

// A granted case must return exactly the launcher's entry, not just any grant.
struct CallCase {
  const char* name;
  const char* window;
  const char* webview;
  Caller caller;
  bool granted;
};

class CorvanePolicyCallTest : public CorvanePolicyTest,
                              public testing::WithParamInterface<CallCase> {};

TEST_P(CorvanePolicyCallTest, AdmitsOnlyTheLauncherInMain) {
  const CallCase& c = GetParam();
  const auto grants = policy().findGrants(c.name, c.window, c.webview, c.caller);
  if (c.granted) {
    ASSERT_TRUE(grants) << c.name;
    EXPECT_EQ(*grants, std::vector<CommandGrant>{kLauncherGrant});
  } else {
    EXPECT_FALSE(grants) << c.name << " in " << c.window;
  }
}

// Most refused rows vary one part of an admitted call: the caller, the window, the module or the
// command's spelling. Window labels and commands are case-sensitive, and a webview named "main"
// does not make up for another window. "plugin:window|title|x" is refused although
// parseCommandName reads it as the title command of "window", so a grant is found by the full name
// and not by its parsed parts.
INSTANTIATE_TEST_SUITE_P(
    Calls, CorvanePolicyCallTest,
    testing::Values(
        CallCase{"plugin:window|title", "main", "main", Caller::localPage(), true},
        CallCase{"plugin:opener|open_url", "main", "main", Caller::localPage(), true},
        CallCase{"plugin:opener|reveal_item_in_dir", "main", "main", Caller::localPage(), true},
        CallCase{"plugin:tray|new", "main", "main", Caller::localPage(), true},
        CallCase{"plugin:app|movra_version", "main", "main", Caller::localPage(), true},
        CallCase{"plugin:window|title", "main", "main", kHostedPage, false},
        CallCase{"plugin:opener|open_url", "main", "main", kHostedPage, false},
        CallCase{"plugin:window|title", "Main", "Main", Caller::localPage(), false},
        CallCase{"plugin:window|title", "other", "main", Caller::localPage(), false},
        CallCase{"plugin:window|set_title", "main", "main", Caller::localPage(), false},
        CallCase{"plugin:opener|open_path", "main", "main", Caller::localPage(), false},
        CallCase{"plugin:webview|print", "main", "main", Caller::localPage(), false},
        CallCase{"plugin:nosuch|title", "main", "main", Caller::localPage(), false},
        CallCase{"plugin:core:window|title", "main", "main", Caller::localPage(), false},
        CallCase{"plugin:window|title|x", "main", "main", Caller::localPage(), false},
        CallCase{"plugin:window|TITLE", "main", "main", Caller::localPage(), false},
        CallCase{"window|title", "main", "main", Caller::localPage(), false},
        CallCase{"title", "main", "main", Caller::localPage(), false}));

// The matching rules themselves, on a table using what this program's own table leaves unused.
TEST(FindGrantsTest, AppliesDenialsContextsAndPatternsInTableOrder) {
  // The entries differ in context, in window or webview patterns and in scope reference, so each
  // result below shows which of them matched. An empty pattern list admits nothing by itself: this
  // entry matches through its window alone, the next two through their webview.
  const CommandGrant localMainWindows{LocalContext{}, {"main-*"}, {}, 1};
  const CommandGrant remoteViews{RemoteContext{"https://*.example/*"}, {}, {"view?"}, 2};
  const CommandGrant localSideView{LocalContext{}, {}, {"side"}, std::nullopt};
  const CommandGrant anywhere{LocalContext{}, {"*"}, {"*"}, std::nullopt};
  AccessPolicy policy;
  policy.grants["plugin:x|a"] = {localMainWindows, remoteViews, localSideView};
  policy.grants["plugin:x|r"] = {CommandGrant{RemoteContext{"*"}, {"*"}, {}, std::nullopt}};
  // The same entry stands in both tables, so the refusal expected for this command can only come
  // from the denial.
  policy.grants["plugin:x|d"] = {anywhere};
  policy.denials["plugin:x|d"] = {anywhere};
  // Keyed by the scope reference of an entry, here that of remoteViews. Reference 1, carried by
  // localMainWindows, is left without a scope on purpose of the last expectation.
  policy.commandScopes[2] = ScopeList{{nlohmann::json{{"path", "$HOME/*"}}}, {}};

  using Grants = std::vector<CommandGrant>;
  const Caller local = Caller::localPage();
  const Caller remote = Caller::remotePage("https://a.example/page");
  EXPECT_EQ(policy.findGrants("plugin:x|a", "main-1", "w", local),
            std::optional(Grants{localMainWindows}));
  // The window fits the first entry and the webview the third; both come back, in the order they
  // have in the table.
  EXPECT_EQ(policy.findGrants("plugin:x|a", "main-1", "side", local),
            std::optional(Grants{localMainWindows, localSideView}));
  // The window also fits "main-*", but that entry is for local pages, so only the remote one
  // remains.
  EXPECT_EQ(policy.findGrants("plugin:x|a", "main-1", "view1", remote),
            std::optional(Grants{remoteViews}));
  // "?" stands for exactly one character, so "view12" is one too long.
  EXPECT_EQ(policy.findGrants("plugin:x|a", "main-1", "view12", remote), std::nullopt);
  // The address differs from the admitted one only in its scheme, which the pattern fixes as
  // https.
  EXPECT_EQ(policy.findGrants("plugin:x|a", "main-1", "view1",
                              Caller::remotePage("http://a.example/page")),
            std::nullopt);
  // "main" lacks the hyphen that "main-*" requires, and "w" is not "side", so no local entry is
  // left.
  EXPECT_EQ(policy.findGrants("plugin:x|a", "main", "w", local), std::nullopt);
  EXPECT_EQ(policy.findGrants("plugin:x|d", "main-1", "w", local), std::nullopt);
  // A remote entry never admits a local page, however wide its pattern.
  EXPECT_TRUE(policy.findGrants("plugin:x|r", "w", "w", remote));
  EXPECT_EQ(policy.findGrants("plugin:x|r", "w", "w", local), std::nullopt);

  EXPECT_EQ(policy.scopeOfReference(2), policy.commandScopes.at(2));
  EXPECT_EQ(policy.scopeOfReference(1), std::nullopt);
}

// An expected value of nothing means the name is refused, which differs from an application
// command with empty parts.
struct NameCase {
  const char* fullName;
  std::optional<CommandName> expected;
};

class ParseCommandNameTest : public testing::TestWithParam<NameCase> {};

TEST_P(ParseCommandNameTest, SplitsModuleAndCommand) {
  EXPECT_EQ(parseCommandName(GetParam().fullName), GetParam().expected) << GetParam().fullName;
}

constexpr auto kModule = CommandName::Kind::Module;
constexpr auto kApplication = CommandName::Kind::Application;

// The exact, lower-case prefix "plugin:" decides the kind: without it the whole text is an
// application command, even when empty. With it, the module runs to the first "|" and may hold a
// colon, as in "a:b", and the command runs to the next "|", so "title|x" gives "title". An empty
// module or command is refused; in "window||title" the command between the two bars is empty.
INSTANTIATE_TEST_SUITE_P(
    Names, ParseCommandNameTest,
    testing::Values(NameCase{"plugin:window|title", CommandName{kModule, "window", "title"}},
                    NameCase{"plugin:window|title|x", CommandName{kModule, "window", "title"}},
                    NameCase{"plugin:a:b|c", CommandName{kModule, "a:b", "c"}},
                    NameCase{"plugin:|title", std::nullopt},
                    NameCase{"plugin:window|", std::nullopt},
                    NameCase{"plugin:window||title", std::nullopt},
                    NameCase{"plugin:window", std::nullopt}, NameCase{"plugin:", std::nullopt},
                    NameCase{"greet", CommandName{kApplication, "", "greet"}},
                    NameCase{"Plugin:window|title",
                             CommandName{kApplication, "", "Plugin:window|title"}},
                    NameCase{"", CommandName{kApplication, "", ""}}));

}  // namespace
}  // namespace corvane
