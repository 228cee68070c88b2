// The Windows default handler's own refusals, which come before any shell window could open.
#include "os/default_handler.hpp"

#include <gtest/gtest.h>

#include <filesystem>

namespace corvane {
namespace {

namespace fs = std::filesystem;

TEST(Win32DefaultHandler, AddressWithANulIsRefusedBeforeTheShellSeesIt) {
  Result<void> opened = openWithDefaultHandler(std::string("https://example.com/\0x", 22));
  ASSERT_FALSE(opened);
  EXPECT_EQ(opened.error().message, "strings passed to WinAPI cannot contain NULs");
}

TEST(Win32DefaultHandler, FolderTheShellCannotNameIsReported) {
  const Path missing((fs::temp_directory_path() / "corvane-no-such-folder" / "deeper").string());
  Result<void> shown = showInFileManager(missing, {missing / "item"});
  ASSERT_FALSE(shown);
  EXPECT_EQ(shown.error().message, "Failed to convert path '" + missing.text() + "' to ITEMIDLIST");
}

}  // namespace
}  // namespace corvane
