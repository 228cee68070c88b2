#pragma once
// What to do when the engine's content process behind a web view ends: load the page the view
// showed again, so the window does not stay blank. A page that brings its process down every time
// it loads would be reloaded forever, so after a few endings within a short time the shell gives
// up and shows a small page of its own in its place, which offers to load it again. The caller
// passes the time, so the rule is tested without waiting. UI thread only.

#include <chrono>
#include <cstddef>
#include <deque>
#include <string>

#include "shell/seam/web_process_end.hpp"

namespace corvane {

struct RecoveryStep {
  bool reload = false;  // otherwise: give up, and show the page that says so
  std::string url;      // the last page the view committed to: to load, or to offer again
  std::string message;  // the diagnostic line's message (see support/log.hpp)
};

class WebProcessRecovery {
 public:
  using Clock = std::chrono::steady_clock;
  // At this many endings within kWindow of each other, reloading stops.
  static constexpr std::size_t kGiveUpAt = 3;
  static constexpr Clock::duration kWindow = std::chrono::minutes(1);

  // startUrl stands for the page until the view commits to one.
  WebProcessRecovery(std::string webviewLabel, std::string startUrl);

  // The view's main document is now the one at url. An about: page (the page shown on giving
  // up, a blank page) is no page to come back to, and leaves the last one in place.
  void documentCommitted(std::string url);
  // The view's content process ended at `now`; says whether to load the page again.
  RecoveryStep processEnded(WebProcessEnd why, Clock::time_point now);

 private:
  std::string label_;
  std::string url_;
  std::deque<Clock::time_point> recent_;  // the latest endings, at most kGiveUpAt, oldest first
};

}  // namespace corvane
