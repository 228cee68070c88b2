// The UI-thread check in debug builds: silent on the recorded thread, fatal with a message off
// it, silent everywhere before a thread is recorded. Each case runs in a process of its own
// ("threadsafe" death tests run the binary again, from main), so it starts with no UI thread
// recorded by the tests before it.
#include "support/ui_thread.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

namespace corvane {
namespace {

#ifdef NDEBUG
constexpr bool kCheckBuiltIn = false;
#else
constexpr bool kCheckBuiltIn = true;
#endif

void onOtherThread(void (*call)()) { std::thread(call).join(); }

void callCheck() { assertUiThread("the caller under test"); }

class UiThreadDeathTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!kCheckBuiltIn) GTEST_SKIP() << "built with NDEBUG: the check is compiled out";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
  }
};

TEST_F(UiThreadDeathTest, TheRecordedThreadPasses) {
  EXPECT_EXIT(
      {
        markUiThread();
        callCheck();
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST_F(UiThreadDeathTest, AnotherThreadEndsTheProgramNamingTheCaller) {
  EXPECT_DEATH(
      {
        markUiThread();
        onOtherThread(callCheck);
      },
      "the caller under test was called off the UI thread");
}

TEST_F(UiThreadDeathTest, TheThreadRecordedLastIsTheUiThread) {
  EXPECT_DEATH(
      {
        markUiThread();
        onOtherThread(markUiThread);
        callCheck();
      },
      "the caller under test was called off the UI thread");
}

TEST_F(UiThreadDeathTest, BeforeAnyThreadIsRecordedEveryThreadPasses) {
  EXPECT_EXIT(
      {
        onOtherThread(callCheck);
        callCheck();  // the other thread's call recorded nothing
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace corvane
