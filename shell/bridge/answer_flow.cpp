#include "shell/bridge/answer_flow.hpp"

#include <algorithm>

namespace corvane {

AnswerFlow::AnswerFlow(UiPoster postToUi, std::size_t bound, std::size_t waitingBound)
    : postToUi_(std::move(postToUi)), bound_(bound), waitingBound_(waitingBound) {}

void AnswerFlow::send(const std::string& page, std::size_t bytes, std::function<void()> deliver,
                      AnswerRefused refused) {
  std::function<void()> dropped;  // freed after the lock is let go: it may hold a large answer
  std::lock_guard lock(mutex_);
  Page& state = pages_[page];
  const std::size_t held = state.inFlight + state.waitingBytes;
  if (refused && held > 0 && bytes > waitingBound_ - std::min(held, waitingBound_)) {
    dropped = std::move(deliver);
    // The refusal is a few bytes, and takes the answer's place in the page's order.
    deliver = [refused = std::move(refused), wouldHold = held + bytes] { refused(wouldHold); };
    bytes = 0;
  }
  state.waiting.push_back({bytes, std::move(deliver)});
  state.waitingBytes += bytes;
  postWhatFits(page);
}

std::size_t AnswerFlow::inFlight(const std::string& page) const {
  std::lock_guard lock(mutex_);
  const auto found = pages_.find(page);
  return found == pages_.end() ? 0 : found->second.inFlight;
}

void AnswerFlow::postWhatFits(const std::string& page) {
  Page& state = pages_[page];
  while (!state.waiting.empty() &&
         (state.inFlight == 0 || state.inFlight + state.waiting.front().bytes <= bound_)) {
    Answer next = std::move(state.waiting.front());
    state.waiting.pop_front();
    state.waitingBytes -= next.bytes;
    state.inFlight += next.bytes;
    // Each answer is its own task: what the window had queued meanwhile runs between two.
    postToUi_(
        [flow = shared_from_this(), page, bytes = next.bytes, deliver = std::move(next.deliver)] {
          deliver();
          flow->delivered(page, bytes);
        });
  }
  if (state.inFlight == 0 && state.waiting.empty()) pages_.erase(page);
}

void AnswerFlow::delivered(const std::string& page, std::size_t bytes) {
  std::lock_guard lock(mutex_);
  pages_[page].inFlight -= bytes;
  postWhatFits(page);
}

}  // namespace corvane
