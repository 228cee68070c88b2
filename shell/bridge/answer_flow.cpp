#include "shell/bridge/answer_flow.hpp"

#include <algorithm>

namespace corvane {

AnswerFlow::AnswerFlow(UiPoster postToUi, std::size_t bound, std::size_t waitingBound)
    : postToUi_(std::move(postToUi)), bound_(bound), waitingBound_(waitingBound) {}

void AnswerFlow::send(const std::string& page, std::size_t bytes, AnswerDelivery deliver,
                      AnswerRefused refused) {
  AnswerDelivery dropped;  // freed after the lock is let go: it may hold a large answer
  std::lock_guard lock(mutex_);
  Page& state = pages_[page];
  const std::size_t held = state.inFlight + state.waitingBytes + state.handedOver;
  if (refused && held > 0 && bytes > waitingBound_ - std::min(held, waitingBound_)) {
    dropped = std::move(deliver);
    // The refusal is a few bytes, and takes the answer's place in the page's order.
    deliver = [refused = std::move(refused),
               wouldHold = held + bytes](std::shared_ptr<const void>) { refused(wouldHold); };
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

std::size_t AnswerFlow::held(const std::string& page) const {
  std::lock_guard lock(mutex_);
  const auto found = pages_.find(page);
  if (found == pages_.end()) return 0;
  return found->second.inFlight + found->second.waitingBytes + found->second.handedOver;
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
          {
            // From here on the answer is the backend's to keep: its bytes are no longer on
            // their way to the UI thread, but still held.
            std::lock_guard lock(flow->mutex_);
            Page& state = flow->pages_[page];
            state.inFlight -= bytes;
            state.handedOver += bytes;
          }
          // The bytes count until whoever keeps the answer lets go of its hold, on any thread,
          // possibly after the flow is gone.
          std::shared_ptr<const void> hold(
              nullptr, [weak = std::weak_ptr<AnswerFlow>(flow), page, bytes](const void*) {
                if (auto flow = weak.lock()) flow->letGo(page, bytes);
              });
          deliver(std::move(hold));
          flow->delivered(page);
        });
  }
  forgetIfEmpty(page);
}

void AnswerFlow::delivered(const std::string& page) {
  std::lock_guard lock(mutex_);
  postWhatFits(page);
}

void AnswerFlow::letGo(const std::string& page, std::size_t bytes) {
  std::lock_guard lock(mutex_);
  pages_[page].handedOver -= bytes;
  forgetIfEmpty(page);
}

void AnswerFlow::forgetIfEmpty(const std::string& page) {
  const auto found = pages_.find(page);
  if (found == pages_.end()) return;
  const Page& state = found->second;
  if (state.inFlight == 0 && state.waiting.empty() && state.handedOver == 0) pages_.erase(found);
}

}  // namespace corvane
