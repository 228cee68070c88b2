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
// Bytes of one page's answers that may wait here at a time, posted or not (one answer alone may
// always wait): four answers at the bridge's limit.
inline constexpr std::size_t kMaxAnswerBytesWaiting = 256u << 20;

// Runs on the UI thread in place of an answer refused for the bytes waiting: how many bytes the
// page's answers would have held with it.
using AnswerRefused = std::function<void(std::size_t wouldHold)>;

class AnswerFlow : public std::enable_shared_from_this<AnswerFlow> {
 public:
  explicit AnswerFlow(UiPoster postToUi, std::size_t bound = kMaxAnswerBytesInFlight,
                      std::size_t waitingBound = kMaxAnswerBytesWaiting);

  // From any thread: `deliver` runs on the UI thread once the page `page` has room for `bytes`
  // (at once when it has, or when nothing of it is waiting), after the answers it sent before.
  // When the page's answers waiting would then hold more than the waiting bound, `refused` takes
  // the answer's turn instead and `deliver` is freed at once.
  void send(const std::string& page, std::size_t bytes, std::function<void()> deliver,
            AnswerRefused refused = nullptr);
  // Bytes of the page's answers posted to the UI thread and not delivered yet.
  std::size_t inFlight(const std::string& page) const;

 private:
  struct Answer {
    std::size_t bytes;
    std::function<void()> deliver;
  };
  struct Page {
    std::size_t inFlight = 0;
    std::size_t waitingBytes = 0;  // of the answers in `waiting`
    std::deque<Answer> waiting;
  };

  // Posts the page's waiting answers, in order, while they fit; with mutex_ held.
  void postWhatFits(const std::string& page);
  void delivered(const std::string& page, std::size_t bytes);

  UiPoster postToUi_;
  std::size_t bound_;
  std::size_t waitingBound_;
  mutable std::mutex mutex_;
  std::map<std::string, Page> pages_;
};

}  // namespace corvane
