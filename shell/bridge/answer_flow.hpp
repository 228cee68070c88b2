#pragma once
// Answers made on the workers reach the UI thread through here. One page has at most a bounded
// number of answer bytes waiting for the UI thread at a time; the rest wait their turn here, so a
// page that asks for several large answers at once never holds up the window's own events for
// longer than it takes to deliver one bound's worth. And only so many bytes of one page's answers
// are held at all, here or by the engine that reads them to the page: an answer past that is
// refused in its place, so that a page asking for many large answers at once cannot make the
// program hold them all.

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
// Bytes of one page's answers that may be held at a time, posted or not, delivered and not yet let
// go of (one answer alone may always be held): four answers at the bridge's limit.
inline constexpr std::size_t kMaxAnswerBytesWaiting = 256u << 20;

// Runs on the UI thread in place of an answer refused for the bytes held: how many bytes the
// page's answers would have held with it.
using AnswerRefused = std::function<void(std::size_t wouldHold)>;
// Hands an answer over on the UI thread, with the hold its bytes are counted under.
using AnswerDelivery = std::function<void(std::shared_ptr<const void> hold)>;

class AnswerFlow : public std::enable_shared_from_this<AnswerFlow> {
 public:
  explicit AnswerFlow(UiPoster postToUi, std::size_t bound = kMaxAnswerBytesInFlight,
                      std::size_t waitingBound = kMaxAnswerBytesWaiting);

  // From any thread: `deliver` runs on the UI thread once the page `page` has room for `bytes`
  // (at once when it has, or when nothing of it is waiting), after the answers it sent before.
  // It gets the answer's hold: the bytes count as held until the last copy of it goes. When the
  // page's answers held would then be more than the waiting bound, `refused` takes the answer's
  // turn instead and `deliver` is freed at once.
  void send(const std::string& page, std::size_t bytes, AnswerDelivery deliver,
            AnswerRefused refused = nullptr);
  // Bytes of the page's answers posted to the UI thread and not delivered yet.
  std::size_t inFlight(const std::string& page) const;
  // Bytes of the page's answers held: waiting, posted, or delivered and not yet let go of.
  std::size_t held(const std::string& page) const;

 private:
  struct Answer {
    std::size_t bytes;
    AnswerDelivery deliver;
  };
  struct Page {
    std::size_t inFlight = 0;
    std::size_t waitingBytes = 0;  // of the answers in `waiting`
    std::size_t handedOver = 0;    // of the answers delivered whose hold has not gone yet
    std::deque<Answer> waiting;
  };

  // Posts the page's waiting answers, in order, while they fit; with mutex_ held.
  void postWhatFits(const std::string& page);
  // After a delivery: posts what fits now.
  void delivered(const std::string& page);
  void letGo(const std::string& page, std::size_t bytes);
  // Forgets a page that holds nothing; with mutex_ held.
  void forgetIfEmpty(const std::string& page);

  UiPoster postToUi_;
  std::size_t bound_;
  std::size_t waitingBound_;
  mutable std::mutex mutex_;
  std::map<std::string, Page> pages_;
};

}  // namespace corvane
