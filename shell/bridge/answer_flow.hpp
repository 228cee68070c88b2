#pragma once
// Answers made on the workers reach the UI thread through here. One page has at most a bounded
// number of answer bytes waiting for the UI thread at a time; the rest wait their turn here, so a
// page that asks for several large answers at once never holds up the window's own events for
// longer than it takes to deliver one bound's worth.

#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace corvane {

using UiPoster = std::function<void(std::function<void()>)>;

// Bytes of one page's answers that may wait for the UI thread at a time (one larger answer goes
// alone). Widening 8 MiB of answer for the engine takes the Windows UI thread about a tenth of a
// second on a slow machine.
inline constexpr std::size_t kMaxAnswerBytesInFlight = 8u << 20;

class AnswerFlow : public std::enable_shared_from_this<AnswerFlow> {
 public:
  explicit AnswerFlow(UiPoster postToUi, std::size_t bound = kMaxAnswerBytesInFlight);

  // From any thread: `deliver` runs on the UI thread once the page `page` has room for `bytes`
  // (at once when it has, or when nothing of it is waiting), after the answers it sent before.
  void send(const std::string& page, std::size_t bytes, std::function<void()> deliver);
  // Bytes of the page's answers posted to the UI thread and not delivered yet.
  std::size_t inFlight(const std::string& page) const;

 private:
  struct Answer {
    std::size_t bytes;
    std::function<void()> deliver;
  };
  struct Page {
    std::size_t inFlight = 0;
    std::deque<Answer> waiting;
  };

  // Posts the page's waiting answers, in order, while they fit; with mutex_ held.
  void postWhatFits(const std::string& page);
  void delivered(const std::string& page, std::size_t bytes);

  UiPoster postToUi_;
  std::size_t bound_;
  mutable std::mutex mutex_;
  std::map<std::string, Page> pages_;
};

}  // namespace corvane
