// The answer clock of a window's document and what each navigation's end shows the user, as both
// backends feed them: steps in the engines' order, and what the window is to do after the last.
#include "shell/seam/load_clock.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace corvane {
namespace {

// One event of a scripted navigation. SignIn, Download and TimerFires leave id at 0, because the
// clock calls they lead to take no navigation: they concern whatever the clock is following at
// that moment.
struct Step {
  enum Kind { Start, Answer, Page, SignIn, Download, End, TimerFires } kind;
  LoadClock::NavigationId id = 0;
  std::string url;                    // Start
  LoadError error = LoadError::None;  // End
  int httpStatus = 0;                 // End
};

Step step(Step::Kind kind, LoadClock::NavigationId id = 0) {
  return {kind, id, {}, LoadError::None, 0};
}
Step start(LoadClock::NavigationId id, std::string url) {
  return {Step::Start, id, std::move(url), LoadError::None, 0};
}
Step answer(LoadClock::NavigationId id) { return step(Step::Answer, id); }
Step page(LoadClock::NavigationId id) { return step(Step::Page, id); }
Step end(LoadClock::NavigationId id, LoadError error, int httpStatus = 0) {
  return {Step::End, id, {}, error, httpStatus};
}
const Step kSignIn = step(Step::SignIn);
const Step kDownload = step(Step::Download);
const Step kTimerFires = step(Step::TimerFires);

struct Case {
  const char* name;
  std::vector<Step> steps;
  bool stillTiming;                 // after the last step
  // Empty is expected both after a step that reports nothing, such as Start, and after an end or a
  // timer that has nothing to show.
  std::optional<FailedLoad> shown;  // what the last step says the window is to show
};

// Feeds one step to the clock and returns what it asks the window to show. Only ended() and
// expired() can name a failure; the other calls change the clock's state and yield nothing here.
std::optional<FailedLoad> play(LoadClock& clock, const Step& step) {
  switch (step.kind) {
    case Step::Start:
      clock.start(step.id, step.url);
      return std::nullopt;
    case Step::Answer:
    case Step::Page:
      // Both kinds stop the timing through the same call. The flag is true only for Page, and it
      // decides later whether an error status is shown: a 404 after Answer is named, a 404 after
      // Page leaves the server's document standing.
      clock.answered(step.id, step.kind == Step::Page);
      return std::nullopt;
    case Step::SignIn:
      clock.signInAsked();
      return std::nullopt;
    case Step::Download:
      clock.downloadStarted();
      return std::nullopt;
    case Step::End:
      return clock.ended(step.id, step.error, step.httpStatus);
    case Step::TimerFires:
      return clock.expired();
  }
  // Each enumerator returns above, so this is reached only by a kind outside the enum.
  return std::nullopt;
}

TEST(LoadClock, TimesTheLatestNavigationUntilItsServerAnswersInAnyWay) {
  using E = LoadError;
  using F = LoadFailure;
  // Two addresses, so that a FailedLoad tells which navigation it was made for: after a
  // redirection under the same id it must carry b, not a.
  const std::string a = "https://app.example/a";
  const std::string b = "https://app.example/b";
  // The two download rows show how far a download reaches. Begun while navigation 1 is loading, it
  // silences that navigation's ConnectionAborted. Begun after navigation 1 has ended, it must not
  // excuse navigation 2, whose ConnectionAborted is shown as ConnectionCut for b.
  const Case cases[] = {
      {"no answer: the shell's page says so",
       {start(1, a), kTimerFires},
       false,
       FailedLoad{a, F::NoAnswer}},
      {"a document stops the clock", {start(1, a), page(1), kTimerFires}, false, std::nullopt},
      {"the server's answer, before its document, stops it",
       {start(1, a), answer(1), kTimerFires},
       false,
       std::nullopt},
      {"a sign-in dialog stops it, and the late document stands",
       {start(1, a), kSignIn, kTimerFires, page(1), end(1, E::None, 200)},
       false,
       std::nullopt},
      {"a download stops it, and its aborted navigation keeps the page",
       {start(1, a), kDownload, kTimerFires, end(1, E::ConnectionAborted)},
       false,
       std::nullopt},
      {"a download while nothing loads is the page's own",
       {start(1, a), page(1), end(1, E::None, 200), kDownload, start(2, b),
        end(2, E::ConnectionAborted)},
       false,
       FailedLoad{b, F::ConnectionCut}},
      {"a later navigation takes the clock over",
       {start(1, a), start(2, b), end(1, E::Cancelled)},
       true,
       std::nullopt},
      {"... and is the one given up on",
       {start(1, a), start(2, b), end(1, E::Cancelled), kTimerFires},
       false,
       FailedLoad{b, F::NoAnswer}},
      {"an earlier navigation's answer does not stop the later's clock",
       {start(1, a), start(2, b), page(1)},
       true,
       std::nullopt},
      {"an earlier navigation's failure shows nothing",
       {start(1, a), start(2, b), end(1, E::NameNotResolved)},
       true,
       std::nullopt},
      {"a redirection starts the clock again, for its address",
       {start(1, a), answer(1), start(1, b), kTimerFires},
       false,
       FailedLoad{b, F::NoAnswer}},
      {"an error status with no page is named",
       {start(1, a), answer(1), end(1, E::Unknown, 404)},
       false,
       FailedLoad{a, F::ErrorStatus, 404}},
      {"the server's own error page stands",
       {start(1, a), page(1), end(1, E::Unknown, 404)},
       false,
       std::nullopt},
      {"the engine's time-out is its own",
       {start(1, a), end(1, E::EngineTimedOut)},
       false,
       FailedLoad{a, F::EngineTimedOut}},
      {"a navigation given up on ends with nothing more",
       {start(1, a), kTimerFires, end(1, E::ConnectionAborted)},
       false,
       std::nullopt},
      {"a navigation's failure shows once",
       {start(1, a), end(1, E::NameNotResolved), end(1, E::NameNotResolved)},
       false,
       std::nullopt},
      {"a timer that comes late finds nothing",
       {start(1, a), page(1), kTimerFires},
       false,
       std::nullopt},
      {"nothing loaded yet", {kTimerFires}, false, std::nullopt},
  };
  for (const Case& c : cases) {
    // Each row needs a clock of its own: the rows reuse ids 1 and 2, and the clock remembers what
    // earlier steps did.
    LoadClock clock;
    std::optional<FailedLoad> shown;
    // Overwritten at each step, so only the last result is compared. In the row where a failure
    // shows once, the first end's failure is dropped here and the second end must give nothing.
    for (const Step& step : c.steps) shown = play(clock, step);
    // The timer firing must itself end the timing: in the first row nothing else stops the clock,
    // yet false is expected.
    EXPECT_EQ(clock.timing(), c.stillTiming) << c.name;
    EXPECT_EQ(shown, c.shown) << c.name;
  }
}

// The errors are listed by hand, so a new LoadError value is tested only once it is added to one
// of the two lists here.
TEST(LoadFailure, EveryErrorTheEngineNamesLeadsBack) {
  using E = LoadError;
  const LoadError errors[] = {E::Unknown,           E::NameNotResolved,   E::ConnectionRefused,
                              E::Unreachable,       E::EngineTimedOut,    E::Certificate,
                              E::ClientCertificate, E::ConnectionAborted, E::InvalidAnswer,
                              E::TooManyRedirects,  E::RedirectRefused,   E::RedirectFailed,
                              E::RestrictedPort,    E::SignInRequired,    E::ProxySignInRequired};
  for (LoadError error : errors) {
    // Only the error is given; status, page and download are left at their defaults. The assertion
    // comes before why is dereferenced, as an empty optional must not be read.
    const auto why = failureOf({error});
    ASSERT_TRUE(why) << static_cast<int>(error);
    // Only the shell's own clock says the server did not answer in time.
    EXPECT_NE(*why, LoadFailure::NoAnswer) << static_cast<int>(error);
    // ErrorStatus has to come from an HTTP status, and none is given here.
    EXPECT_NE(*why, LoadFailure::ErrorStatus) << static_cast<int>(error);
    // A download keeps the page whatever the engine makes of its navigation.
    EXPECT_EQ(failureOf({error, 0, false, true}), std::nullopt) << static_cast<int>(error);
  }
  // These ends have nothing to tell the user, so they give no failure even without a page or a
  // download.
  for (LoadError nobodys : {E::None, E::Cancelled, E::TakenOver})
    EXPECT_EQ(failureOf({nobodys}), std::nullopt) << static_cast<int>(nobodys);
  // A loop and a refused redirection are not a broken connection.
  EXPECT_EQ(failureOf({E::TooManyRedirects}), LoadFailure::RedirectLoop);
  EXPECT_EQ(failureOf({E::RedirectRefused}), LoadFailure::RedirectRefused);
  EXPECT_EQ(failureOf({E::RestrictedPort}), LoadFailure::RestrictedPort);
}

TEST(LoadFailure, AnErrorStatusShowsTheServersPageOrNamesTheStatus) {
  using E = LoadError;
  // The fields of an end are the error, the HTTP status, whether the server's page came, and
  // whether it became a download. An error status outranks an unknown error, so Unknown with 500
  // gives ErrorStatus, but Cancelled with 404 gives nothing. SignInRequired, a failure by itself
  // in the test above, is silent once the server's 401 page is there.
  const struct {
    LoadEnd end;
    std::optional<LoadFailure> shown;
  } cases[] = {
      {{E::None, 404, false}, LoadFailure::ErrorStatus},
      {{E::None, 503, false}, LoadFailure::ErrorStatus},
      {{E::Unknown, 500, false}, LoadFailure::ErrorStatus},
      {{E::None, 404, true}, std::nullopt},
      {{E::SignInRequired, 401, true}, std::nullopt},
      {{E::None, 200, false}, std::nullopt},       // an empty page the server meant to send
      {{E::None, 204, false}, std::nullopt},       // no content: the engine keeps the page
      {{E::Cancelled, 404, false}, std::nullopt},  // stopped before it showed
      {{E::None, 404, false, true}, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(failureOf(c.end), c.shown) << c.end.httpStatus;
}

}  // namespace
}  // namespace corvane
