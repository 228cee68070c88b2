// A thread of its own (os/thread.hpp): named even when the name is too long for the system, and a
// thread the system cannot make is an error with the work never run.
#include "os/thread.hpp"

#include <gtest/gtest.h>

#include "thread_probe.hpp"

namespace corvane {
namespace {

constexpr std::size_t kStackBytes = 1024 * 1024;

TEST(OsThread, ALongNameIsCutToWhatTheSystemKeeps) {
  const std::string name = "a thread name longer than fifteen characters";
  std::optional<std::string> seen;
  auto ran = runOnOwnThread(name.c_str(), kStackBytes, [&] { seen = currentThreadName(); });
  ASSERT_TRUE(ran.ok()) << ran.error().message;
  if (!seen) GTEST_SKIP() << "this system keeps no thread names; the name went unchecked";
  // Linux keeps 15 characters; Windows the whole description.
  EXPECT_TRUE(*seen == name || *seen == name.substr(0, 15)) << *seen;
}

TEST(OsThread, AStackBeyondTheAddressSpaceIsTheSystemsError) {
  bool workRan = false;
  auto ran = runOnOwnThread("too-big", std::size_t(1) << 62, [&] { workRan = true; });
  ASSERT_FALSE(ran.ok());
  EXPECT_FALSE(ran.error().message.empty());
  EXPECT_FALSE(workRan);
}

}  // namespace
}  // namespace corvane
