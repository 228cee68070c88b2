/*
 * Checks that localAppDataFolder() uses XDG_DATA_HOME only when it holds an absolute path and
 * otherwise falls back to .local/share under HOME, with guards that put both variables back when
 * the test ends.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "os/known_folder.hpp"

namespace corvane {
namespace {

class EnvironmentGuard {
 public:
  explicit EnvironmentGuard(const char* name) : name_(name) {
    // Copied at once, because a later setenv or unsetenv may invalidate getenv's pointer. An unset
    // variable leaves saved_ empty, distinct from one set to "".
    if (const char* value = std::getenv(name)) saved_ = value;
  }
  ~EnvironmentGuard() {
    if (saved_)
      setenv(name_, saved_->c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> saved_;
};

TEST(KnownFolderLinux, FollowsTheXdgDataHomeConvention) {
  EnvironmentGuard data("XDG_DATA_HOME"), home("HOME");
  setenv("HOME", "/home/someone", 1);
  struct Case {
    const char* dataHome;  // nullptr: unset
    const char* expected;
  };
  const Case cases[] = {
      {"/data/home", "/data/home"},
      {nullptr, "/home/someone/.local/share"},
      {"", "/home/someone/.local/share"},
      {"relative/dir", "/home/someone/.local/share"},  // relative values are ignored
  };
  for (const Case& c : cases) {
    if (c.dataHome)
      setenv("XDG_DATA_HOME", c.dataHome, 1);
    else
      unsetenv("XDG_DATA_HOME");
    auto folder = localAppDataFolder();
    ASSERT_TRUE(folder.has_value());
    EXPECT_EQ(folder->text(), c.expected);
  }
}

}  // namespace
}  // namespace corvane
