#include "shell/bridge/answer_flow.hpp"

namespace corvane {

AnswerFlow::AnswerFlow(UiPoster postToUi, std::size_t bound)
    : postToUi_(std::move(postToUi)), bound_(bound) {}

void AnswerFlow::send(const std::string& page, std::size_t bytes, std::function<void()> deliver) {
  std::lock_guard lock(mutex_);
  pages_[page].waiting.push_back({bytes, std::move(deliver)});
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
