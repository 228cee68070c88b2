/*
 * Drives the recovery rule for a window's web content process with made-up times instead of a real
 * clock. Each reported ending returns a step: whether to reload, which address, and a message. The
 * object remembers earlier endings and the last committed page between calls, so the order of
 * calls matters and each independent scenario starts with a new object.
 */
#include "shell/runtime/web_process_recovery.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace corvane {
namespace {

using namespace std::chrono_literals;
using Clock = WebProcessRecovery::Clock;

constexpr const char* kStart = "corvane://localhost/";

// Endings at these offsets from an arbitrary start; `reloads` says, for each, whether the view
// is loaded again.
struct Timeline {
  const char* name;
  std::vector<Clock::duration> endings;
  std::vector<bool> reloads;
};

// An ending is refused a reload when two earlier ones lie less than 60 s before it. With endings
// at 0, 30 and 59.999 s the third is refused; at exactly 60 s the first no longer counts and the
// page is reloaded. In the sliding case, the ending at 100 s still sees those at 50 and 70 s,
// though 0 s is long gone.
TEST(WebProcessRecovery, ReloadsUntilTheThirdEndingWithinAMinute) {
  const Timeline cases[] = {
      {"one ending", {0s}, {true}},
      {"two quick endings", {0s, 1s}, {true, true}},
      {"three quick endings", {0s, 1s, 2s}, {true, true, false}},
      {"three at the same moment", {5s, 5s, 5s}, {true, true, false}},
      {"the third just inside the minute", {0s, 30s, 59999ms}, {true, true, false}},
      {"the third a minute after the first", {0s, 30s, 60s}, {true, true, true}},
      {"spread over more than a minute",
       {0s, 40s, 80s, 120s, 160s},
       {true, true, true, true, true}},
      {"a fourth inside the minute still gives up", {0s, 1s, 2s, 3s}, {true, true, false, false}},
      {"reloads again once the minute has passed",
       {0s, 1s, 2s, 62s, 63s},
       {true, true, false, true, true}},
      {"gives up again after a quiet spell",
       {0s, 1s, 2s, 300s, 301s, 302s},
       {true, true, false, true, true, false}},
      // The window slides: the first ending drops out, the next two and this one are within it.
      {"sliding, not fixed, minutes", {0s, 50s, 70s, 100s}, {true, true, true, false}},
      {"slow then quick", {0s, 61s, 62s}, {true, true, true}},
  };
  // A default time point lies 1000 hours earlier, far outside the minute, so it could not pass for
  // a recent ending.
  const Clock::time_point origin = Clock::time_point{} + 1000h;
  for (const Timeline& timeline : cases) {
    // The loop below indexes both lists by the same number, so a table row of uneven lengths must
    // stop here.
    ASSERT_EQ(timeline.endings.size(), timeline.reloads.size()) << timeline.name;
    WebProcessRecovery recovery("main", kStart);
    for (std::size_t i = 0; i < timeline.endings.size(); ++i) {
      const RecoveryStep step =
          recovery.processEnded(WebProcessEnd::Crashed, origin + timeline.endings[i]);
      EXPECT_EQ(step.reload, timeline.reloads[i]) << timeline.name << ", ending " << i + 1;
      // The page to load again, or to offer again on the page shown when giving up.
      EXPECT_EQ(step.url, kStart) << timeline.name << ", ending " << i + 1;
    }
  }
}

// Before any commit the address given at construction is used; afterwards the latest commit wins,
// query included. The endings are 90 s and 110 s apart, so none of them comes near giving up.
TEST(WebProcessRecovery, ReloadsTheLastCommittedPage) {
  const Clock::time_point now = Clock::time_point{} + 1000h;
  WebProcessRecovery recovery("main", kStart);
  EXPECT_EQ(recovery.processEnded(WebProcessEnd::Crashed, now).url, kStart);
  recovery.documentCommitted("corvane://localhost/");
  recovery.documentCommitted("https://app.example/app/?cvn_lang=de");
  EXPECT_EQ(recovery.processEnded(WebProcessEnd::Crashed, now + 90s).url,
            "https://app.example/app/?cvn_lang=de");
  // The page shown on giving up, and blank pages, are no pages to come back to.
  recovery.documentCommitted("about:blank");
  // The capitals check that the scheme is compared without regard to case.
  recovery.documentCommitted("ABOUT:srcdoc");
  EXPECT_EQ(recovery.processEnded(WebProcessEnd::Crashed, now + 200s).url,
            "https://app.example/app/?cvn_lang=de");
}

struct Line {
  WebProcessEnd why;
  const char* reason;
};

TEST(WebProcessRecovery, EachEndingGetsALineSayingWhatDiedWhyAndWhatHappensNext) {
  const Line reasons[] = {
      {WebProcessEnd::Crashed, "crashed or was killed"},
      {WebProcessEnd::OutOfMemory, "was stopped for exceeding its memory limit"},
      {WebProcessEnd::Requested, "was ended on request"},
  };
  const Clock::time_point now = Clock::time_point{} + 1000h;
  for (const Line& line : reasons) {
    // Every reason counts alike towards giving up.
    WebProcessRecovery recovery("second", "corvane://localhost/about.html");
    // The shared beginning of the three messages; only the part after it changes when the third
    // ending gives up.
    const std::string what =
        std::string("the web content process of window \"second\" ") + line.reason;
    EXPECT_EQ(recovery.processEnded(line.why, now).message,
              what + "; reloading corvane://localhost/about.html");
    EXPECT_EQ(recovery.processEnded(line.why, now + 1s).message,
              what + "; reloading corvane://localhost/about.html");
    const RecoveryStep third = recovery.processEnded(line.why, now + 2s);
    EXPECT_FALSE(third.reload);
    EXPECT_EQ(third.message,
              what +
                  ", 3 times within a minute; giving up: corvane://localhost/about.html is not "
                  "reloaded again; the window says so and offers to load it again");
    // The address is filled in even though no reload follows, because the window still offers it.
    EXPECT_EQ(third.url, "corvane://localhost/about.html");
  }
}

// Endings at 0, 10 and 20 s, each of another kind: a separate count per reason would stand at one
// and allow the third reload.
TEST(WebProcessRecovery, ReasonsMixCountTogether) {
  const Clock::time_point now = Clock::time_point{} + 1000h;
  WebProcessRecovery recovery("main", kStart);
  EXPECT_TRUE(recovery.processEnded(WebProcessEnd::OutOfMemory, now).reload);
  EXPECT_TRUE(recovery.processEnded(WebProcessEnd::Crashed, now + 10s).reload);
  EXPECT_FALSE(recovery.processEnded(WebProcessEnd::Requested, now + 20s).reload);
}

}  // namespace
}  // namespace corvane
