/*
 * Checks the rules that choose a browser runtime against a system held in memory, so no case
 * depends on the registry, disk or environment of the machine running it. A resolution case fills
 * a new FakeSystem, passes it with a LoaderRequest to resolveRuntime, and compares the whole
 * answer, either a RuntimeChoice or a LoaderFailure. The version, token and channel-list tests
 * call their functions directly with plain values. Together the tables fix an order: environment
 * variable, then policy, then the program's request, then the search of installed runtimes, with
 * an elevated host skipping the variable and the user's policy.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <tuple>

#include "windows_rules/loader_rules.hpp"
#include "windows_rules/runtime_version.hpp"

namespace corvane::wv2 {
namespace {

// Each channel registers under its own key. Expected version texts of the preview channels end in
// the channel's name, as in "122.0.2365.8 beta", so a result also shows which key it came from.
const std::wstring kStableGuid = L"{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}";
const std::wstring kBetaGuid = L"{2CD8A007-E189-409D-A2C8-9AF4EF3C72AA}";
const std::wstring kDevGuid = L"{0D50BFEC-CD6A-4F9A-964C-C7416E3ACB10}";
const std::wstring kCanaryGuid = L"{65C35B14-6C1D-4122-AC46-7148CC9D6497}";
// The trailing backslash matters, because policy() appends the setting's name directly to this
// root.
const std::wstring kPolicyRoot = L"Software\\Policies\\Microsoft\\Edge\\WebView2\\";

// The last folder name is the version an installed runtime is expected to report; install()
// records no product version for the DLL.
const std::wstring kMachineRuntime =
    L"C:\\Program Files (x86)\\Microsoft\\EdgeWebView\\Application\\120.0.2210.91";
// Newer than the machine's runtime, which lets a case show that the hive decides before the
// version does.
const std::wstring kUserRuntime =
    L"C:\\Users\\ana\\AppData\\Local\\Microsoft\\EdgeWebView\\Application\\121.0.2277.83";

// Used both to put DLLs on the fake disk and to build expected paths. The x64 part has to agree
// with FakeSystem::architecture(), or the lookup would ask for a file that was not placed.
std::wstring dllIn(const std::wstring& folder) {
  return folder + L"\\EBWebView\\x64\\EmbeddedBrowserWebView.dll";
}

// The whole world the resolver can see. It starts empty and not elevated, and tests write to the
// public members before the call; the overrides are const, so answering a question changes
// nothing.
class FakeSystem : public LoaderSystem {
 public:
  // The transparent comparator lets environment() search with a wstring_view without first
  // building a string.
  std::map<std::wstring, std::wstring, std::less<>> variables;
  // Keyed by hive, subkey and value name. The match is exact, including case and separators, so
  // the resolver must ask with the same spelling the test stored.
  std::map<std::tuple<Hive, std::wstring, std::wstring>, std::wstring> registry;
  std::set<std::wstring> files;
  // Keyed by DLL path. A DLL in files but missing here stands for one without a version resource.
  std::map<std::wstring, std::wstring> productVersions;
  std::optional<std::wstring> aumid;
  bool runsElevated = false;

  // An Edge Update registration of a runtime, with its DLL on disk unless told otherwise.
  void install(Hive hive, const std::wstring& guid, const std::wstring& folder,
               bool withDll = true) {
    // The folder is stored as given, even when it is empty. Installing again for the same hive and
    // GUID replaces the earlier entry.
    registry[{hive, L"Software\\Microsoft\\EdgeUpdate\\ClientState\\" + guid, L"EBWebView"}] =
        folder;
    // An empty folder also gets its DLL path added, so the case with an empty registry entry does
    // not rest on a missing file.
    if (withDll) files.insert(dllIn(folder));
  }
  // The setting's name is the last part of the subkey and the app id is the value name, so one
  // setting can hold separate entries for "*", an exe name and an AUMID.
  void policy(Hive hive, const std::wstring& name, const std::wstring& appId,
              const std::wstring& value) {
    registry[{hive, kPolicyRoot + name, appId}] = value;
  }
  // A fixed runtime needs both records: with the DLL alone, the lookup is expected to end in
  // kNotFound.
  void fixedRuntime(const std::wstring& folder, const std::wstring& version) {
    files.insert(dllIn(folder));
    productVersions[dllIn(folder)] = version;
  }

  // Unset gives nullopt while a variable set to nothing gives an empty string. The difference
  // counts, because a set but empty override still hides the sources below it.
  std::optional<std::wstring> environment(std::wstring_view name) const override {
    auto found = variables.find(name);
    if (found == variables.end()) return std::nullopt;
    return found->second;
  }
  std::optional<std::wstring> registryString(Hive hive, std::wstring_view subKey,
                                             std::wstring_view valueName) const override {
    // The views are copied into strings because the map's key is a tuple of owned strings and its
    // default comparator takes no other key type.
    auto found = registry.find({hive, std::wstring(subKey), std::wstring(valueName)});
    if (found == registry.end()) return std::nullopt;
    return found->second;
  }
  bool fileExists(const std::wstring& path) const override { return files.count(path) != 0; }
  // Relative folders are resolved against this one: "profile" becomes C:\Apps\Corvane\profile.
  std::wstring exeFolder() const override { return L"C:\\Apps\\Corvane"; }
  // Also the app id under which policy entries for this program are stored.
  std::wstring exeFileName() const override { return L"corvane.exe"; }
  std::optional<std::wstring> appUserModelId() const override { return aumid; }
  std::optional<std::wstring> fileProductVersion(const std::wstring& dllPath) const override {
    auto found = productVersions.find(dllPath);
    if (found == productVersions.end()) return std::nullopt;
    return found->second;
  }
  // Selects the folder under EBWebView; a DLL under x86 must not satisfy this system.
  std::wstring architecture() const override { return L"x64"; }
  bool elevated() const override { return runsElevated; }
};

// The version text is passed separately from the folder because preview channels add their name to
// it. The data folder stays unset, and tests that expect one assign it afterwards.
RuntimeChoice installed(const std::wstring& folder, const std::wstring& versionText) {
  return RuntimeChoice{dllIn(folder), kInstalledRuntime, std::nullopt, versionText};
}

// The version text here is the bare number even for a preview build, since a fixed folder is not
// found through a channel.
RuntimeChoice fixedVersion(const std::wstring& folder, const std::wstring& versionText) {
  return RuntimeChoice{dllIn(folder), kFixedVersionRuntime, std::nullopt, versionText};
}

// The shared answer for lookups that find nothing usable. Refusing stable Edge is expected as a
// failure of its own, kStableEdgeRefused.
const RuntimeResolution kNotFound = LoaderFailure{kRuntimeNotFound};

// One row of a table: arrange receives an empty system, and name appears in the message when the
// comparison fails.
struct Scenario {
  const char* name;
  std::function<void(FakeSystem&)> arrange;
  LoaderRequest request;
  RuntimeResolution expected;
};

// Runs the rows independently. EXPECT rather than ASSERT lets the remaining rows run after a
// mismatch.
void expectScenarios(const std::vector<Scenario>& scenarios) {
  for (const Scenario& scenario : scenarios) {
    // Built inside the loop so that files and registry values from one row cannot satisfy the
    // next.
    FakeSystem system;
    scenario.arrange(system);
    EXPECT_EQ(resolveRuntime(system, scenario.request), scenario.expected) << scenario.name;
  }
}

TEST(RuntimeVersion, ParsesExactlyFourNumbers) {
  // Leading zeros are accepted and dropped, so "086.0.0616.00" equals 86.0.616.0. A part may reach
  // 4294967295, the 32-bit limit; one more is rejected instead of wrapping to 0. Signs, blanks,
  // suffixes, empty parts and any count other than four give nullopt.
  const std::pair<std::wstring, std::optional<RuntimeVersion>> cases[] = {
      {L"120.0.2210.91", RuntimeVersion{{120, 0, 2210, 91}}},
      {L"0.0.0.0", RuntimeVersion{{0, 0, 0, 0}}},
      {L"086.0.0616.00", RuntimeVersion{{86, 0, 616, 0}}},
      {L"4294967295.0.0.1", RuntimeVersion{{4294967295u, 0, 0, 1}}},
      {L"4294967296.0.0.1", std::nullopt},
      {L"", std::nullopt},
      {L"1.2.3", std::nullopt},
      {L"1.2.3.4.5", std::nullopt},
      {L"1.2.3.", std::nullopt},
      {L".1.2.3", std::nullopt},
      {L"1..2.3", std::nullopt},
      {L"-1.2.3.4", std::nullopt},
      {L" 1.2.3.4", std::nullopt},
      {L"120.0.2210.91 beta", std::nullopt},
      {L"latest", std::nullopt},
  };
  for (const auto& [text, version] : cases)
    EXPECT_EQ(parseRuntimeVersion(text), version) << testing::PrintToString(text);
}

TEST(RuntimeVersion, ComparesNumbersNotText) {
  const RuntimeVersion oldest{{86, 0, 616, 0}};
  const RuntimeVersion longerBuild{{86, 0, 1000, 0}};
  // The first differing number decides: 85 is below 86, however large the later parts are.
  const RuntimeVersion olderMajor{{85, 99, 9999, 99}};
  // Here the third number decides, 615 against 616, and the 99 after it has no weight.
  const RuntimeVersion olderBuild{{86, 0, 615, 99}};
  EXPECT_LT(oldest, longerBuild);  // "1000" < "616" as text
  EXPECT_LT(olderMajor, kMinimumRuntimeVersion);
  EXPECT_LT(olderBuild, kMinimumRuntimeVersion);
  EXPECT_EQ(oldest, kMinimumRuntimeVersion);
  EXPECT_EQ(formatRuntimeVersion(RuntimeVersion{{121, 0, 2277, 83}}), L"121.0.2277.83");
}

// A candidate that fails a check is skipped and the search goes on. Most rows therefore pair a bad
// machine entry with a good user entry and expect the user's runtime.
TEST(RuntimeDiscovery, HivesAndStaleCandidates) {
  using enum Hive;
  // Ends with a separator so that a row can append just the folder name it tests.
  const std::wstring staleBase = L"C:\\Program Files (x86)\\Microsoft\\EdgeWebView\\Application\\";
  expectScenarios({
      {"nothing installed", [](FakeSystem&) {}, {}, kNotFound},
      {"per machine",
       [](FakeSystem& s) { s.install(Machine32, kStableGuid, kMachineRuntime); },
       {},
       installed(kMachineRuntime, L"120.0.2210.91")},
      {"per user only",
       [](FakeSystem& s) { s.install(User, kStableGuid, kUserRuntime); },
       {},
       installed(kUserRuntime, L"121.0.2277.83")},
      {"machine before user, even when older",
       [](FakeSystem& s) {
         // The machine's 120.0.2210.91 wins over the user's 121.0.2277.83, so versions are not
         // compared across hives.
         s.install(Machine32, kStableGuid, kMachineRuntime);
         s.install(User, kStableGuid, kUserRuntime);
       },
       {},
       installed(kMachineRuntime, L"120.0.2210.91")},
      {"machine entry without its DLL",
       [](FakeSystem& s) {
         // Only the registry value is written, as after an incomplete removal; the missing DLL
         // must not end the search.
         s.install(Machine32, kStableGuid, kMachineRuntime, false);
         s.install(User, kStableGuid, kUserRuntime);
       },
       {},
       installed(kUserRuntime, L"121.0.2277.83")},
      {"empty machine entry",
       [](FakeSystem& s) {
         s.install(Machine32, kStableGuid, L"");
         s.install(User, kStableGuid, kUserRuntime);
       },
       {},
       installed(kUserRuntime, L"121.0.2277.83")},
      {"0.0.0.0 left behind",
       [&](FakeSystem& s) {
         // install() also puts the DLL in place, so the version in the folder name is the sole
         // reason to pass this entry over.
         s.install(Machine32, kStableGuid, staleBase + L"0.0.0.0");
         s.install(User, kStableGuid, kUserRuntime);
       },
       {},
       installed(kUserRuntime, L"121.0.2277.83")},
      {"too old",
       [&](FakeSystem& s) {
         // One build below the limit: 615 is less than 616, and the final 99 cannot make up for
         // it.
         s.install(Machine32, kStableGuid, staleBase + L"86.0.615.99");
         s.install(User, kStableGuid, kUserRuntime);
       },
       {},
       installed(kUserRuntime, L"121.0.2277.83")},
      {"oldest accepted",
       [&](FakeSystem& s) { s.install(Machine32, kStableGuid, staleBase + L"86.0.616.0"); },
       {},
       installed(staleBase + L"86.0.616.0", L"86.0.616.0")},
      {"every candidate too old",
       [&](FakeSystem& s) {
         // The two entries lie in different channels and hives, so the search has to run through
         // both before it gives up.
         s.install(Machine32, kStableGuid, staleBase + L"85.0.564.68");
         s.install(User, kBetaGuid, staleBase + L"80.0.1.0");
       },
       {},
       kNotFound},
      {"no version in the folder name",
       [&](FakeSystem& s) { s.install(Machine32, kStableGuid, staleBase + L"current"); },
       {},
       kNotFound},
      {"trailing separator in the registry",
       [&](FakeSystem& s) {
         // Written by hand because install() would build the DLL path from the folder with its
         // extra separator and place the file under a doubled backslash. The expected path has a
         // single one, so the resolver must drop the trailing separator.
         s.registry[{Machine32, L"Software\\Microsoft\\EdgeUpdate\\ClientState\\" + kStableGuid,
                     L"EBWebView"}] = kMachineRuntime + L"\\";
         s.files.insert(dllIn(kMachineRuntime));
       },
       {},
       installed(kMachineRuntime, L"120.0.2210.91")},
      {"only another architecture's DLL",
       [](FakeSystem& s) {
         // The x86 DLL lies in an otherwise acceptable folder, which shows that the existence
         // check uses the path for the system's own architecture.
         s.install(Machine32, kStableGuid, kMachineRuntime, false);
         s.files.insert(kMachineRuntime + L"\\EBWebView\\x86\\EmbeddedBrowserWebView.dll");
       },
       {},
       kNotFound},
  });
}

// The search kind sets the direction in which channels are tried, and releaseChannels sets which
// ones take part.
TEST(RuntimeDiscovery, ChannelsAndTheirOrder) {
  using enum Hive;
  const std::wstring beta =
      L"C:\\Program Files (x86)\\Microsoft\\Edge Beta\\Application\\122.0.2365.8";
  const std::wstring dev =
      L"C:\\Program Files (x86)\\Microsoft\\Edge Dev\\Application\\123.0.2380.1";
  const std::wstring canary =
      L"C:\\Users\\ana\\AppData\\Local\\Microsoft\\Edge SxS\\Application\\124.0.2400.0";
  // Canary is registered for the user and the others for the machine. Least stable first still
  // returns canary, so the channel order comes before the hive order; going through the machine
  // hive first would have returned dev.
  auto allChannels = [&](FakeSystem& s) {
    s.install(Machine32, kStableGuid, kMachineRuntime);
    s.install(Machine32, kBetaGuid, beta);
    s.install(Machine32, kDevGuid, dev);
    s.install(User, kCanaryGuid, canary);
  };
  // With both ends of the order missing, the default direction stops at beta and the reverse one
  // at dev.
  auto previewsOnly = [&](FakeSystem& s) {
    s.install(Machine32, kBetaGuid, beta);
    s.install(Machine32, kDevGuid, dev);
  };
  LoaderRequest leastStable;
  leastStable.channelSearchKind = ChannelSearchKind::LeastStable;
  LoaderRequest devOrCanary;
  // The default direction still applies inside the mask, so dev is chosen ahead of canary.
  devOrCanary.releaseChannels = kDevChannel | kCanaryChannel;
  LoaderRequest stableOnly;
  stableOnly.releaseChannels = kStableChannel;
  LoaderRequest none;
  // An empty mask means that no channel may be used; it is not read as a request for the defaults.
  none.releaseChannels = 0;
  expectScenarios({
      {"most stable first", allChannels, {}, installed(kMachineRuntime, L"120.0.2210.91")},
      {"least stable first", allChannels, leastStable, installed(canary, L"124.0.2400.0 canary")},
      {"the next channel when one is missing",
       previewsOnly,
       {},
       installed(beta, L"122.0.2365.8 beta")},
      {"least stable among those present", previewsOnly, leastStable,
       installed(dev, L"123.0.2380.1 dev")},
      {"only the allowed channels", allChannels, devOrCanary, installed(dev, L"123.0.2380.1 dev")},
      {"an allowed channel missing", previewsOnly, stableOnly, kNotFound},
      {"no channel allowed", allChannels, none, kNotFound},
  });
}

TEST(RuntimeDiscovery, DataFolderResolution) {
  auto stable = [](FakeSystem& s) { s.install(Hive::Machine32, kStableGuid, kMachineRuntime); };
  // An empty folder counts as not given. Drive and UNC paths pass through unchanged, forward
  // slashes included, and a relative path is joined to the program's folder with its ".." left in
  // place.
  const std::pair<std::optional<std::wstring>, std::optional<std::wstring>> cases[] = {
      {std::nullopt, std::nullopt},
      {L"", std::nullopt},
      {L"D:\\Data\\Corvane", L"D:\\Data\\Corvane"},
      {L"d:/data", L"d:/data"},
      {L"\\\\server\\share\\corvane", L"\\\\server\\share\\corvane"},
      {L"profile", L"C:\\Apps\\Corvane\\profile"},
      {L"..\\profile", L"C:\\Apps\\Corvane\\..\\profile"},
  };
  for (const auto& [given, resolved] : cases) {
    FakeSystem system;
    // A runtime has to be present, because the data folder is part of a successful choice and a
    // failure carries none.
    stable(system);
    LoaderRequest request;
    request.userDataFolder = given;
    RuntimeChoice expected = installed(kMachineRuntime, L"120.0.2210.91");
    expected.userDataFolder = resolved;
    EXPECT_EQ(resolveRuntime(system, request), RuntimeResolution(expected))
        << testing::PrintToString(given);
  }
}

TEST(FixedVersionRuntime, FolderChecksAndVersion) {
  const std::wstring absolute = L"D:\\Runtimes\\FixedVersion.120.0.2210.91.x64";
  // The folder name holds no version, yet 121.0.2277.83 is expected, so a fixed runtime's version
  // comes from the DLL's product version.
  const std::wstring relative = L"C:\\Apps\\Corvane\\runtime";
  // The matching row places a DLL with an acceptable version here, so the refusal must come from
  // the path alone.
  const std::wstring edge = L"C:\\Program Files (x86)\\Microsoft\\Edge\\Application\\120.0.2210.91";
  // A sibling of the stable folder that differs in "Edge SxS"; the refusal must not spread to it.
  const std::wstring canary =
      L"C:\\Users\\ana\\AppData\\Local\\Microsoft\\Edge SxS\\Application\\124.0.2400.0";
  auto request = [](std::wstring folder) {
    LoaderRequest r;
    r.browserExecutableFolder = std::move(folder);
    return r;
  };
  // Two of the refused rows leave the disk empty and still expect this failure instead of
  // kNotFound. The path is judged without needing a DLL, ignoring case and slash direction, and
  // the Application folder itself counts as well as what lies under it.
  const RuntimeResolution refused = LoaderFailure{kStableEdgeRefused};
  expectScenarios({
      {"absolute", [&](FakeSystem& s) { s.fixedRuntime(absolute, L"120.0.2210.91"); },
       request(absolute), fixedVersion(absolute, L"120.0.2210.91")},
      {"relative to the program",
       [&](FakeSystem& s) { s.fixedRuntime(relative, L"121.0.2277.83"); }, request(L"runtime"),
       fixedVersion(relative, L"121.0.2277.83")},
      {"installed runtimes are not searched",
       [&](FakeSystem& s) { s.install(Hive::Machine32, kStableGuid, kMachineRuntime); },
       request(absolute), kNotFound},
      {"no version resource", [&](FakeSystem& s) { s.files.insert(dllIn(absolute)); },
       request(absolute), kNotFound},
      {"too old", [&](FakeSystem& s) { s.fixedRuntime(absolute, L"85.0.564.68"); },
       request(absolute), kNotFound},
      {"stable Edge", [&](FakeSystem& s) { s.fixedRuntime(edge, L"120.0.2210.91"); }, request(edge),
       refused},
      {"stable Edge in lower case with forward slashes", [](FakeSystem&) {},
       request(L"c:/program files (x86)/microsoft/edge/application/120.0"), refused},
      {"stable Edge's own folder", [](FakeSystem&) {},
       request(L"C:\\Program Files (x86)\\Microsoft\\Edge\\Application"), refused},
      {"a preview Edge is allowed", [&](FakeSystem& s) { s.fixedRuntime(canary, L"124.0.2400.0"); },
       request(canary), fixedVersion(canary, L"124.0.2400.0")},
  });
}

TEST(LoaderOverrides, RuntimeFolderPrecedence) {
  using enum Hive;
  const std::wstring fromArgument = L"D:\\FromArgument";
  const std::wstring fromPolicy = L"D:\\FromPolicy";
  const std::wstring fromVariable = L"D:\\FromVariable";
  // All candidate folders hold a working runtime of the same version, so a wrong precedence shows
  // up as a different DLL path and not as a failed lookup.
  auto everything = [&](FakeSystem& s) {
    s.install(Machine32, kStableGuid, kMachineRuntime);
    for (const auto& folder : {fromArgument, fromPolicy, fromVariable})
      s.fixedRuntime(folder, L"120.0.2210.91");
  };
  auto withPolicy = [&](FakeSystem& s) {
    everything(s);
    s.policy(User, L"BrowserExecutableFolder", L"corvane.exe", fromPolicy);
  };
  // Each arrangement adds one source on top of the previous, leaving the weaker ones in place to
  // be beaten.
  auto withVariable = [&](FakeSystem& s) {
    withPolicy(s);
    s.variables[L"WEBVIEW2_BROWSER_EXECUTABLE_FOLDER"] = fromVariable;
  };
  // The empty value wins over the policy and the argument, and then means that no fixed folder is
  // given, so the search of installed runtimes runs.
  auto withEmptyVariable = [&](FakeSystem& s) {
    withPolicy(s);
    s.variables[L"WEBVIEW2_BROWSER_EXECUTABLE_FOLDER"] = L"";
  };
  LoaderRequest argument;
  argument.browserExecutableFolder = fromArgument;
  expectScenarios({
      {"the argument", everything, argument, fixedVersion(fromArgument, L"120.0.2210.91")},
      {"policy beats the argument", withPolicy, argument,
       fixedVersion(fromPolicy, L"120.0.2210.91")},
      {"policy replaces an installed search",
       withPolicy,
       {},
       fixedVersion(fromPolicy, L"120.0.2210.91")},
      {"variable beats policy", withVariable, argument,
       fixedVersion(fromVariable, L"120.0.2210.91")},
      {"set but empty: present, hides the policy, means installed", withEmptyVariable, argument,
       installed(kMachineRuntime, L"120.0.2210.91")},
      {"relative override",
       [&](FakeSystem& s) {
         // An override is resolved like the argument: "rt" is looked up below the program's
         // folder, not the current directory.
         s.fixedRuntime(L"C:\\Apps\\Corvane\\rt", L"120.0.2210.91");
         s.variables[L"WEBVIEW2_BROWSER_EXECUTABLE_FOLDER"] = L"rt";
       },
       {},
       fixedVersion(L"C:\\Apps\\Corvane\\rt", L"120.0.2210.91")},
      {"override naming a folder without the DLL",
       [&](FakeSystem& s) {
         everything(s);
         // The policy-free system still has an installed runtime, but a named folder without a DLL
         // is final: nothing weaker is tried.
         s.variables[L"WEBVIEW2_BROWSER_EXECUTABLE_FOLDER"] = L"D:\\Empty";
       },
       {},
       kNotFound},
      {"override naming stable Edge",
       [&](FakeSystem& s) {
         // Overrides pass through the same refusal as the argument, so a variable cannot be used
         // to select stable Edge.
         s.variables[L"WEBVIEW2_BROWSER_EXECUTABLE_FOLDER"] =
             L"C:\\Program Files (x86)\\Microsoft\\Edge\\Application\\120.0.2210.91";
       },
       {},
       LoaderFailure{kStableEdgeRefused}},
  });
}

TEST(LoaderOverrides, PolicyEntriesFromMostToLeastSpecific) {
  using enum Hive;
  const std::wstring byAumid = L"D:\\ByAumid";
  const std::wstring byExe = L"D:\\ByExe";
  const std::wstring byStar = L"D:\\ByStar";
  const std::wstring byUser = L"D:\\ByUser";
  // The runtimes exist on disk but none is registered as installed. A row whose policy does not
  // match therefore ends in kNotFound.
  auto runtimes = [&](FakeSystem& s) {
    for (const auto& folder : {byAumid, byExe, byStar, byUser})
      s.fixedRuntime(folder, L"120.0.2210.91");
    s.aumid = L"Kestrelworks.Corvane";
  };
  // The returned function copies the folder but keeps appId as a pointer, so pass a string literal
  // or text that lives as long as the function.
  auto entry = [](Hive hive, const wchar_t* appId, const std::wstring& folder) {
    return [=](FakeSystem& s) { s.policy(hive, L"BrowserExecutableFolder", appId, folder); };
  };
  // The steps are copied into the returned function, but the copy of runtimes inside it still
  // refers to this test's local strings, so the function must not outlive the test body.
  auto with = [&](std::vector<std::function<void(FakeSystem&)>> steps) {
    return [=](FakeSystem& s) {
      runtimes(s);
      for (const auto& step : steps) step(s);
    };
  };
  // Within one hive the order is AUMID, exe name, then "*". The hive comes first, though: the
  // machine's "*" entry beats the user's entry for corvane.exe.
  expectScenarios({
      {"AUMID first",
       with({entry(Machine32, L"*", byStar), entry(Machine32, L"corvane.exe", byExe),
             entry(Machine32, L"Kestrelworks.Corvane", byAumid)}),
       {},
       fixedVersion(byAumid, L"120.0.2210.91")},
      {"then the exe name",
       with({entry(Machine32, L"*", byStar), entry(Machine32, L"corvane.exe", byExe)}),
       {},
       fixedVersion(byExe, L"120.0.2210.91")},
      {"then every app",
       with({entry(Machine32, L"*", byStar)}),
       {},
       fixedVersion(byStar, L"120.0.2210.91")},
      {"machine before user",
       with({entry(User, L"corvane.exe", byUser), entry(Machine32, L"*", byStar)}),
       {},
       fixedVersion(byStar, L"120.0.2210.91")},
      {"user policy alone",
       with({entry(User, L"Kestrelworks.Corvane", byUser)}),
       {},
       fixedVersion(byUser, L"120.0.2210.91")},
      {"another app's entry", with({entry(Machine32, L"other.exe", byExe)}), {}, kNotFound},
  });
}

TEST(LoaderOverrides, ElevatedTokens) {
  struct Case {
    TokenFacts token;
    bool elevated;
  };
  // Either fact is enough: the elevation flag at any of the levels listed, or an integrity level
  // of 0x3000 or more without the flag.
  const Case cases[] = {
      {{false, 0x2000}, false},  // a user's process: Medium
      {{false, 0x1000}, false},  // Low (a sandbox)
      {{false, 0}, false},       // no label read
      {{true, 0x2000}, true},    // the flag alone
      {{false, 0x3000}, true},   // High alone
      {{false, 0x4000}, true},   // System
      {{true, 0x3000}, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(isElevated(c.token), c.elevated)
        << c.token.elevationFlag << " " << std::hex << c.token.integrityLevel;
}

// Elevated, only what an administrator wrote counts: the machine's policy, and the program's own
// arguments; the environment and the user's policy are passed over, however specific.
TEST(LoaderOverrides, ElevatedHostReadsTheMachinePolicyOnly) {
  using enum Hive;
  const std::wstring fromArgument = L"D:\\FromArgument";
  const std::wstring fromMachine = L"D:\\FromMachinePolicy";
  const std::wstring fromUser = L"D:\\FromUserPolicy";
  const std::wstring fromVariable = L"D:\\FromVariable";
  struct Case {
    const char* name;
    bool elevated;
    // Which sources are set besides the argument, which is present in each row and is the result
    // when no other source counts.
    bool variable, userPolicy, machinePolicy;
    std::wstring expected;
  };
  const Case cases[] = {
      {"not elevated: the variable first", false, true, true, true, fromVariable},
      {"not elevated: the machine's policy before the user's", false, false, true, true,
       fromMachine},
      {"not elevated: the user's policy alone", false, false, true, false, fromUser},
      {"elevated: the variable is passed over", true, true, false, true, fromMachine},
      {"elevated: the user's policy is passed over", true, false, true, false, fromArgument},
      {"elevated: variable and user's policy together count for nothing", true, true, true, false,
       fromArgument},
      {"elevated: the machine's policy still counts", true, true, true, true, fromMachine},
  };
  for (const Case& c : cases) {
    FakeSystem system;
    // The passed-over folders hold valid runtimes too, so reading a source that should be ignored
    // would change the chosen path.
    for (const auto& folder : {fromArgument, fromMachine, fromUser, fromVariable})
      system.fixedRuntime(folder, L"120.0.2210.91");
    system.runsElevated = c.elevated;
    if (c.variable) system.variables[L"WEBVIEW2_BROWSER_EXECUTABLE_FOLDER"] = fromVariable;
    if (c.userPolicy) system.policy(User, L"BrowserExecutableFolder", L"corvane.exe", fromUser);
    if (c.machinePolicy)
      system.policy(Machine32, L"BrowserExecutableFolder", L"corvane.exe", fromMachine);
    LoaderRequest request;
    request.browserExecutableFolder = fromArgument;
    EXPECT_EQ(resolveRuntime(system, request),
              RuntimeResolution(fixedVersion(c.expected, L"120.0.2210.91")))
        << c.name;
  }
}

// The rule covers every override, not only the runtime folder.
TEST(LoaderOverrides, ElevatedHostIgnoresEveryUserOverride) {
  using enum Hive;
  // Registered for the machine, so an elevated host could find it; what keeps it from being chosen
  // is that the search-kind variable is ignored.
  const std::wstring canary =
      L"C:\\Program Files (x86)\\Microsoft\\Edge SxS\\Application\\124.0.2400.0";
  for (const bool elevated : {false, true}) {
    FakeSystem system;
    system.runsElevated = elevated;
    system.install(Machine32, kStableGuid, kMachineRuntime);
    system.install(Machine32, kCanaryGuid, canary);
    system.variables[L"WEBVIEW2_USER_DATA_FOLDER"] = L"E:\\Var";
    // The value 1 asks for the least stable channel first. Without it stable would win, even with
    // both channels allowed.
    system.variables[L"WEBVIEW2_CHANNEL_SEARCH_KIND"] = L"1";
    // Allows stable and canary, through the user's hive and the "*" entry.
    system.policy(User, L"ReleaseChannels", L"*", L"0,3");
    LoaderRequest request;
    request.userDataFolder = L"D:\\Arg";
    // Not elevated, the variables lead to canary and E:\Var. Elevated, the defaults lead to stable
    // and the program's own D:\Arg remains.
    RuntimeChoice expected = elevated ? installed(kMachineRuntime, L"120.0.2210.91")
                                      : installed(canary, L"124.0.2400.0 canary");
    expected.userDataFolder = elevated ? L"D:\\Arg" : L"E:\\Var";
    EXPECT_EQ(resolveRuntime(system, request), RuntimeResolution(expected))
        << (elevated ? "elevated" : "not elevated");
  }
}

TEST(LoaderOverrides, DataFolder) {
  using enum Hive;
  struct Case {
    const char* name;
    std::function<void(FakeSystem&)> arrange;
    std::optional<std::wstring> argument;
    std::optional<std::wstring> expected;
  };
  // The variable and the policy rank as they do for the runtime folder, but here a "*" policy is
  // ignored, so the program's D:\Arg survives it.
  const Case cases[] = {
      {"the argument", [](FakeSystem&) {}, L"D:\\Arg", L"D:\\Arg"},
      {"variable beats argument",
       [](FakeSystem& s) { s.variables[L"WEBVIEW2_USER_DATA_FOLDER"] = L"E:\\Var"; }, L"D:\\Arg",
       L"E:\\Var"},
      {"relative variable",
       [](FakeSystem& s) { s.variables[L"WEBVIEW2_USER_DATA_FOLDER"] = L"data"; }, std::nullopt,
       L"C:\\Apps\\Corvane\\data"},
      {"policy for this exe",
       [](FakeSystem& s) { s.policy(Machine32, L"UserDataFolder", L"corvane.exe", L"F:\\Pol"); },
       L"D:\\Arg", L"F:\\Pol"},
      {"\"*\" does not apply to the data folder",
       [](FakeSystem& s) { s.policy(Machine32, L"UserDataFolder", L"*", L"F:\\Everyone"); },
       L"D:\\Arg", L"D:\\Arg"},
      {"set but empty: the runtime's default",
       [](FakeSystem& s) {
         // The empty variable hides both the policy and the argument, and the choice then carries
         // no data folder at all.
         s.variables[L"WEBVIEW2_USER_DATA_FOLDER"] = L"";
         s.policy(Machine32, L"UserDataFolder", L"corvane.exe", L"F:\\Pol");
       },
       L"D:\\Arg", std::nullopt},
  };
  for (const Case& c : cases) {
    FakeSystem system;
    system.install(Machine32, kStableGuid, kMachineRuntime);
    c.arrange(system);
    LoaderRequest request;
    request.userDataFolder = c.argument;
    RuntimeChoice expected = installed(kMachineRuntime, L"120.0.2210.91");
    expected.userDataFolder = c.expected;
    EXPECT_EQ(resolveRuntime(system, request), RuntimeResolution(expected)) << c.name;
  }
}

TEST(LoaderOverrides, ChannelSettings) {
  using enum Hive;
  const std::wstring beta =
      L"C:\\Program Files (x86)\\Microsoft\\Edge Beta\\Application\\122.0.2365.8";
  const std::wstring canary =
      L"C:\\Program Files (x86)\\Microsoft\\Edge SxS\\Application\\124.0.2400.0";
  const RuntimeResolution stableFound = installed(kMachineRuntime, L"120.0.2210.91");
  const RuntimeResolution betaFound = installed(beta, L"122.0.2365.8 beta");
  const RuntimeResolution canaryFound = installed(canary, L"124.0.2400.0 canary");
  // The returned function installs three channels for the machine and then replaces the whole
  // variable map with its own copy.
  auto variables = [&](std::map<std::wstring, std::wstring, std::less<>> set) {
    return [=](FakeSystem& s) {
      s.install(Machine32, kStableGuid, kMachineRuntime);
      s.install(Machine32, kBetaGuid, beta);
      s.install(Machine32, kCanaryGuid, canary);
      s.variables = set;
    };
  };
  // Calls variables with an empty map to get the same installs without any environment value, so
  // the user's policy is the only override in play.
  auto policy = [&](const wchar_t* name, const wchar_t* value) {
    return [=](FakeSystem& s) {
      variables({})(s);
      s.policy(User, name, L"*", value);
    };
  };
  LoaderRequest leastStable;
  leastStable.channelSearchKind = ChannelSearchKind::LeastStable;
  // With this request alone the answer would be beta, so the row with the invalid "8" shows that a
  // bad list still replaces the program's mask, by stable.
  LoaderRequest betaOnly;
  betaOnly.releaseChannels = kBetaChannel;
  // The list selects channels and the search kind orders them: "1,3" gives beta by default, while
  // "3, 1" with kind 1 gives canary. The deprecated preference has a say only when no search kind
  // is set.
  expectScenarios({
      {"search kind 1", variables({{L"WEBVIEW2_CHANNEL_SEARCH_KIND", L"1"}}), {}, canaryFound},
      {"search kind 0 overrides the program", variables({{L"WEBVIEW2_CHANNEL_SEARCH_KIND", L"0"}}),
       leastStable, stableFound},
      {"search kind by policy", policy(L"ChannelSearchKind", L"1"), {}, canaryFound},
      {"deprecated preference 1",
       variables({{L"WEBVIEW2_RELEASE_CHANNEL_PREFERENCE", L"1"}}),
       {},
       canaryFound},
      {"deprecated preference by policy",
       policy(L"ReleaseChannelPreference", L"1"),
       {},
       canaryFound},
      {"search kind beats the deprecated preference",
       variables({{L"WEBVIEW2_CHANNEL_SEARCH_KIND", L"0"},
                  {L"WEBVIEW2_RELEASE_CHANNEL_PREFERENCE", L"1"}}),
       {},
       stableFound},
      {"channels replace the program's", variables({{L"WEBVIEW2_RELEASE_CHANNELS", L"1,3"}}),
       betaOnly, betaFound},
      {"channels, order ignored",
       variables(
           {{L"WEBVIEW2_RELEASE_CHANNELS", L"3, 1"}, {L"WEBVIEW2_CHANNEL_SEARCH_KIND", L"1"}}),
       {},
       canaryFound},
      {"channels by policy", policy(L"ReleaseChannels", L"3"), {}, canaryFound},
      {"an invalid entry is stable", variables({{L"WEBVIEW2_RELEASE_CHANNELS", L"8"}}), betaOnly,
       stableFound},
  });
}

TEST(LoaderOverrides, ReleaseChannelLists) {
  // Entries 0 to 3 each add one channel, in any order and with blanks around them. Anything else
  // adds stable, including an empty entry, so "1,,3" yields beta, stable and canary. "12" is one
  // entry out of range, not a 1 and a 2.
  const std::pair<std::wstring, std::uint32_t> cases[] = {
      {L"0", kStableChannel},
      {L"1,2", kBetaChannel | kDevChannel},
      {L"3,0,2,1", kAllReleaseChannels},
      {L" 2 , 3 ", kDevChannel | kCanaryChannel},
      {L"", kStableChannel},
      {L"4", kStableChannel},
      {L"2,beta", kDevChannel | kStableChannel},
      {L"12", kStableChannel},
      {L"1,,3", kBetaChannel | kStableChannel | kCanaryChannel},
  };
  for (const auto& [list, channels] : cases)
    EXPECT_EQ(parseReleaseChannels(list), channels) << testing::PrintToString(list);
}

}  // namespace
}  // namespace corvane::wv2
