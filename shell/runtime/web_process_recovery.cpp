/*
 * Decides, from the times of recent endings, whether a view's page is loaded again.
 * documentCommitted keeps the address up to date, and processEnded hands it back with the
 * decision.
 */
#include "shell/runtime/web_process_recovery.hpp"

#include <utility>

#include "support/url.hpp"

namespace corvane {
namespace {

const char* describe(WebProcessEnd why) {
  switch (why) {
    case WebProcessEnd::Crashed:
      return "crashed or was killed";
    case WebProcessEnd::OutOfMemory:
      return "was stopped for exceeding its memory limit";
    case WebProcessEnd::Requested:
      return "was ended on request";
  }
  return "ended";
}

}  // namespace

WebProcessRecovery::WebProcessRecovery(std::string webviewLabel, std::string startUrl)
    : label_(std::move(webviewLabel)), url_(std::move(startUrl)) {}

void WebProcessRecovery::documentCommitted(std::string url) {
  // The scheme is compared without regard to case, so "About:blank" is skipped too.
  if (asciiLowercase(url.substr(0, 6)) == "about:") return;
  url_ = std::move(url);
}

// Endings at 0, 20 and 50 seconds give up at the third; with the third at 60, the first has
// expired and the page reloads. Giving up clears nothing, so another ending soon after gives up
// again.
RecoveryStep WebProcessRecovery::processEnded(WebProcessEnd why, Clock::time_point now) {
  while (!recent_.empty() && now - recent_.front() >= kWindow) recent_.pop_front();
  recent_.push_back(now);
  // The latest kGiveUpAt endings are enough to tell whether that many fell within the window.
  if (recent_.size() > kGiveUpAt) recent_.pop_front();

  const std::string what = "the web content process of window \"" + label_ + "\" " + describe(why);
  if (recent_.size() < kGiveUpAt) return {true, url_, what + "; reloading " + url_};
  return {false, url_,
          what + ", " + std::to_string(kGiveUpAt) + " times within a minute; giving up: " + url_ +
              " is not reloaded again; the window says so and offers to load it again"};
}

}  // namespace corvane
