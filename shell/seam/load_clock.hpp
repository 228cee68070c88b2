#pragma once
// The window's document on its way in, whichever engine loads it: which navigation is the latest,
// the clock that gives its server kLoadAnswerTimeout to answer, and what came of it.
//
// The clock runs from a navigation's start (a redirection starts it again) until the server has
// answered in any way: with a document, an error status, a sign-in challenge or a download; or
// until the navigation ends. A sign-in dialog stops it whichever load asked, so that the shell
// never takes the window from someone typing a password. A navigation started later takes the
// clock over; what the engine says afterwards about an earlier one changes nothing.
//
// A backend feeds every step it sees of its view's document loads and keeps the timer itself: it
// arms it for kLoadAnswerTimeout whenever a navigation starts, calls expired() when it fires, and
// stops it whenever timing() turns false. UI thread only, like the backend.

#include <cstdint>
#include <optional>
#include <string>

#include "shell/seam/load_failure.hpp"

namespace corvane {

class LoadClock {
 public:
  // The engine's navigation id; a backend whose engine has none numbers its loads itself.
  using NavigationId = std::uint64_t;

  // Navigation `id` starts for `url`, or is redirected there (the same id again).
  void start(NavigationId id, std::string url);
  // The server's answer to navigation `id` arrived: `withPage` when a document of the server's
  // own now shows (an engine's error page, or an empty answer, is none).
  void answered(NavigationId id, bool withPage);
  void signInAsked();
  // A download starts: the latest navigation, while it has not ended, is what became it.
  void downloadStarted();
  // Navigation `id` ended with what the engine says and the server's status (0: none came): the
  // shell's page for it, or nothing (see failureOf). Only the latest navigation has one.
  std::optional<FailedLoad> ended(NavigationId id, LoadError error, int httpStatus);
  // The backend's timer fired: the shell's page for the navigation that got no answer (logged;
  // the backend stops its load), or nothing when no clock ran (a timer that came late).
  std::optional<FailedLoad> expired();

  bool timing() const { return latest_ && latest_->timing; }

 private:
  struct Navigation {
    NavigationId id = 0;
    std::string url;
    bool timing = true;
    bool ended = false;
    bool pageShown = false;
    bool becameDownload = false;
  };
  Navigation* latest(NavigationId id);

  std::optional<Navigation> latest_;
};

}  // namespace corvane
