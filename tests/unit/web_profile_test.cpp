/*
 * Checks how the web profile is set up before a window opens: which folder holds it, which
 * arguments the browser gets, whether automation is on, and who may read the files. The choice of
 * folder is tested as a pure function, while creation and permissions run against real folders
 * under the system's temporary directory. prepareWebProfile joins the steps: it chooses the
 * folder, creates it, makes an existing one private, and reports the folder and the automation
 * flag.
 */
#include "shell/runtime/web_profile.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "context/shell_context.hpp"
#include "os/known_folder.hpp"

namespace corvane {
namespace {

namespace fs = std::filesystem;

// The program's path for one the test made with the library's.
Path own(const fs::path& path) { return Path(path.string()); }

// Gives each test an empty folder named after the test, so tests with different names do not share
// files.
class ScratchFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() /
            ("corvane-profile-" +
             std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // Clears what a run that ended before TearDown may have left under the same name.
    fs::remove_all(root_);
    fs::create_directories(root_);
  }
  void TearDown() override { fs::remove_all(root_); }
  fs::path root_;
};

// The folder is the base with the identifier appended, and there is none without a base. A
// directory set on the window takes precedence: it is used as it stands, without the identifier,
// and needs no base.
TEST(WebProfile, FolderChoice) {
  MainWindowSpec window = corvaneMainWindowSpec();
  const Path base = Path("base") / "local";
  EXPECT_EQ(chooseProfileFolder("com.kestrelworks.corvane", window, base),
            base / "com.kestrelworks.corvane");
  EXPECT_EQ(chooseProfileFolder("com.kestrelworks.corvane", window, std::nullopt), std::nullopt);
  window.dataDirectory = "own";
  EXPECT_EQ(chooseProfileFolder("com.kestrelworks.corvane", window, base), Path("own"));
  EXPECT_EQ(chooseProfileFolder("com.kestrelworks.corvane", window, std::nullopt), Path("own"));
}

TEST(WebProfile, BrowserArguments) {
  MainWindowSpec window = corvaneMainWindowSpec();
  const std::string arguments = browserArguments(window);
  EXPECT_EQ(arguments,
            "--disable-features=msWebOOUI,msPdfOOUI,msSmartScreenProtection"
            " --autoplay-policy=no-user-gesture-required");
  // The two lengths are those of the two switches, the second counted with its leading space, so a
  // lost or doubled separator shows up here as well.
  EXPECT_EQ(arguments.size(), 62u + 43u);
  window.proxyUrl = "http://proxy.example:3128";
  EXPECT_TRUE(browserArguments(window).ends_with(
      "no-user-gesture-required --proxy-server=http://proxy.example:3128"));
  // The proxy address set above is still in place, so this also shows that the custom text drops
  // the proxy switch.
  window.additionalBrowserArgs = "--custom";
  EXPECT_EQ(browserArguments(window), "--custom");  // replaces the whole text
}

TEST(WebProfile, AutomationSwitchIsExactlyTrue) {
  // The comparison is exact: neither capitals nor surrounding spaces are accepted. The null
  // pointer stands for a variable that is not set and reads as off.
  const std::pair<const char*, bool> cases[] = {{"true", true},   {"TRUE", false}, {"True", false},
                                                {"1", false},     {"", false},     {" true", false},
                                                {"true ", false}, {nullptr, false}};
  for (const auto& [value, on] : cases)
    EXPECT_EQ(automationSwitchOn(value), on) << (value ? value : "(unset)");
}

TEST_F(ScratchFolder, CreatesTheFolderWithItsParents) {
  const fs::path base = root_ / "a" / "b";
  auto profile =
      prepareWebProfile("com.kestrelworks.corvane", corvaneMainWindowSpec(), own(base), nullptr);
  ASSERT_TRUE(profile.ok()) << profile.error().message;
  EXPECT_TRUE(fs::is_directory(base / "com.kestrelworks.corvane"));
  EXPECT_EQ(profile->dataFolder, own(base / "com.kestrelworks.corvane"));
  // Running again over the existing folder is fine and changes nothing.
  EXPECT_TRUE(prepareProfileFolder(own(base / "com.kestrelworks.corvane")).ok());
}

#ifndef _WIN32
// The profile holds session cookies: what the program creates is the user's alone, and what was
// there before keeps its mode.
TEST_F(ScratchFolder, CreatedFoldersArePrivateAndExistingOnesKeepTheirMode) {
  using fs::perms;
  const perms open = perms::owner_all | perms::group_read | perms::group_exec | perms::others_read |
                     perms::others_exec;
  // Modes are set explicitly rather than left to creation, where the umask would decide them and
  // the expected values below would vary between machines.
  fs::permissions(root_, open);
  fs::create_directory(root_ / "shared");
  fs::permissions(root_ / "shared", perms::owner_all | perms::group_all);
  const fs::path profile = root_ / "shared" / "new" / "deeper" / "com.kestrelworks.corvane";
  ASSERT_TRUE(prepareProfileFolder(own(profile)).ok());

  // The line runs between "shared", which existed and keeps 0770, and "new", the first folder the
  // call has to make; from there down each one is 0700, not just the last.
  const std::pair<fs::path, perms> expected[] = {
      {root_, open},
      {root_ / "shared", perms::owner_all | perms::group_all},
      {root_ / "shared" / "new", perms::owner_all},
      {root_ / "shared" / "new" / "deeper", perms::owner_all},
      {profile, perms::owner_all},
  };
  for (const auto& [folder, mode] : expected)
    EXPECT_EQ(fs::status(folder).permissions(), mode) << folder;

  // A profile folder that exists already is left as its owner set it.
  fs::permissions(profile, perms::owner_all | perms::group_read | perms::group_exec);
  // Creating the folder is a separate step from closing it: this call leaves 0750 alone, whereas
  // prepareWebProfile, tested below, takes such access away.
  ASSERT_TRUE(prepareProfileFolder(own(profile)).ok());
  EXPECT_EQ(fs::status(profile).permissions(),
            perms::owner_all | perms::group_read | perms::group_exec);
}

// A release before folders were created private left the profile 0755 with 0644 cookies; every
// start makes it and what is inside the user's alone, never what a link inside points at.
TEST_F(ScratchFolder, AnOpenProfileAndWhatIsInsideItBecomePrivateAtStart) {
  using fs::perms;
  const perms open = perms::owner_all | perms::group_read | perms::group_exec | perms::others_read |
                     perms::others_exec;
  const perms readable =
      perms::owner_read | perms::owner_write | perms::group_read | perms::others_read;
  // The folder "elsewhere" lies beside the data folder and is reached from the profile only
  // through links, so a walk that followed one would change modes there.
  const fs::path data = root_ / "data", profile = data / "id", elsewhere = root_ / "elsewhere";
  fs::create_directories(profile / "storage" / "deeper");
  fs::create_directory(elsewhere);
  std::ofstream(profile / "cookies.sqlite") << "session";
  std::ofstream(profile / "storage" / "local.db") << "stored";
  std::ofstream(profile / "read-only") << "private already";
  std::ofstream(elsewhere / "target") << "not the profile's";
  fs::create_symlink(elsewhere / "target", profile / "link-to-file");
  fs::create_directory_symlink(elsewhere, profile / "storage" / "link-to-folder");
  const std::pair<fs::path, perms> before[] = {
      {data, open},
      {profile, open},
      {profile / "storage", open},
      {profile / "storage" / "deeper", perms::all},
      {profile / "cookies.sqlite", readable},
      {profile / "storage" / "local.db", readable | perms::group_write | perms::others_write},
      {profile / "read-only", perms::owner_read},
      {elsewhere, open},
      {elsewhere / "target", readable},
  };
  // The modes come last, once everything is written: a file at 0400 could not be opened for
  // writing by an ordinary user.
  for (const auto& [path, mode] : before) fs::permissions(path, mode);

  auto prepared = prepareWebProfile("id", corvaneMainWindowSpec(), own(data), nullptr);
  ASSERT_TRUE(prepared.ok()) << prepared.error().message;

  const perms ownerFile = perms::owner_read | perms::owner_write;
  // Group and other bits go while the owner's stay as they were: 0777 becomes 0700, 0666 becomes
  // 0600, and 0400 remains 0400 instead of gaining write access.
  const std::pair<fs::path, perms> after[] = {
      {data, open},  // the parents are the desktop's
      {profile, perms::owner_all},
      {profile / "storage", perms::owner_all},
      {profile / "storage" / "deeper", perms::owner_all},
      {profile / "cookies.sqlite", ownerFile},
      {profile / "storage" / "local.db", ownerFile},
      {profile / "read-only", perms::owner_read},
      {elsewhere, open},
      {elsewhere / "target", readable},
  };
  for (const auto& [path, mode] : after)
    EXPECT_EQ(fs::symlink_status(path).permissions(), mode) << path;
  // The links must also survive as links, not be removed or replaced by copies.
  EXPECT_TRUE(fs::is_symlink(profile / "link-to-file"));
  EXPECT_TRUE(fs::is_symlink(profile / "storage" / "link-to-folder"));

  // A profile folder that is itself a link is where its user put it: left alone too.
  fs::create_directory_symlink(elsewhere, data / "linked");
  // The identifier names the link itself, so the profile folder resolves to "elsewhere"; both that
  // folder and the file in it keep their open modes.
  ASSERT_TRUE(prepareWebProfile("linked", corvaneMainWindowSpec(), own(data), nullptr).ok());
  EXPECT_EQ(fs::status(elsewhere).permissions(), open);
  EXPECT_EQ(fs::status(elsewhere / "target").permissions(), readable);
}
#endif

// With the switch on, the result carries no folder although one was chosen and made, so the
// missing value does not mean that preparation failed.
TEST_F(ScratchFolder, AutomationDropsTheFolderButStillCreatesIt) {
  auto profile = prepareWebProfile("id", corvaneMainWindowSpec(), own(root_), "true");
  ASSERT_TRUE(profile.ok());
  EXPECT_FALSE(profile->dataFolder.has_value());
  EXPECT_TRUE(profile->automation);
  EXPECT_TRUE(fs::is_directory(root_ / "id"));
}

TEST_F(ScratchFolder, AFileInThePlaceOfTheFolderFails) {
  std::ofstream(root_ / "id") << "not a folder";
  auto profile = prepareWebProfile("id", corvaneMainWindowSpec(), own(root_), nullptr);
  ASSERT_FALSE(profile.ok());
  EXPECT_NE(profile.error().message.find("id"), std::string::npos);
  // Here the obstacle is a parent: a regular file cannot hold a folder, so creating the child has
  // to report an error.
  std::ofstream(root_ / "parent") << "not a folder";
  EXPECT_FALSE(prepareProfileFolder(own(root_ / "parent" / "child")).ok());
}

// Without a base there is nothing to create, and that counts as success: callers must check the
// folder for a value even when the result is ok.
TEST(WebProfile, NoBaseMeansNoFolderAndNoError) {
  auto profile = prepareWebProfile("id", corvaneMainWindowSpec(), std::nullopt, nullptr);
  ASSERT_TRUE(profile.ok());
  EXPECT_FALSE(profile->dataFolder.has_value());
}

TEST(KnownFolder, LocalAppDataIsAnAbsolutePath) {
  auto folder = localAppDataFolder();
  ASSERT_TRUE(folder.has_value());
  EXPECT_TRUE(folder->isAbsolute()) << folder->text();
}

}  // namespace
}  // namespace corvane
