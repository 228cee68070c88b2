/*
 * Keeps one record, the latest navigation, and turns its end or its time-out into a FailedLoad.
 * Steps that carry an id go through latest(), which gives null for any other navigation, so late
 * news of an earlier one is dropped. ended() and expired() both mark the record ended: whichever
 * comes first gives the result, and the other then gives nothing.
 */
#include "shell/seam/load_clock.hpp"

#include <utility>

#include "support/log.hpp"

namespace corvane {

LoadClock::Navigation* LoadClock::latest(NavigationId id) {
  return latest_ && latest_->id == id ? &*latest_ : nullptr;
}

void LoadClock::start(NavigationId id, std::string url) {
  Navigation* redirected = latest(id);
  // The same id still under way is a redirection: the record stays, with its pageShown and
  // becameDownload, and only the address and the clock are renewed. A new id, or one that has
  // ended, gets a fresh record.
  if (!redirected || redirected->ended) {
    latest_ = Navigation{id, std::move(url)};
    return;
  }
  redirected->url = std::move(url);
  redirected->timing = true;
}

void LoadClock::answered(NavigationId id, bool withPage) {
  if (Navigation* navigation = latest(id)) {
    navigation->timing = false;
    navigation->pageShown = withPage;
  }
}

void LoadClock::signInAsked() {
  if (latest_) latest_->timing = false;
}

void LoadClock::downloadStarted() {
  // A download that starts after the navigation ended is not put down to it.
  if (!latest_ || latest_->ended) return;
  latest_->timing = false;
  latest_->becameDownload = true;
}

std::optional<FailedLoad> LoadClock::ended(NavigationId id, LoadError error, int httpStatus) {
  Navigation* navigation = latest(id);
  if (!navigation || navigation->ended) return std::nullopt;
  navigation->timing = false;
  navigation->ended = true;
  const auto why =
      failureOf({error, httpStatus, navigation->pageShown, navigation->becameDownload});
  if (!why) return std::nullopt;
  return FailedLoad{navigation->url, *why, httpStatus};
}

std::optional<FailedLoad> LoadClock::expired() {
  // An answer, a sign-in or an end has already turned timing off, so a timer that fires after one
  // of them changes nothing.
  if (!timing()) return std::nullopt;
  latest_->timing = false;
  latest_->ended = true;
  logLine(latest_->url + " gave no answer within " + std::to_string(kLoadAnswerTimeout.count()) +
          " seconds; its load is stopped");
  return FailedLoad{latest_->url, LoadFailure::NoAnswer, 0};
}

}  // namespace corvane
