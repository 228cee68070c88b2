#include "shell/bridge/answer_flow.hpp"

namespace corvane {

AnswerFlow::AnswerFlow(UiPoster postToUi, std::size_t bound)
    : postToUi_(std::move(postToUi)), bound_(bound) {}

void AnswerFlow::send(const std::string& page, std::size_t bytes, std::function<void()> deliver) {
  std::lock_guard lock(mutex_);
  Page& state = pages_[page];
  const bool fits = state.inFlight == 0 || state.inFlight + bytes <= bound_;
  if (state.waiting.empty() && fits)
    post(page, {bytes, std::move(deliver)});
  else
    state.waiting.push_back({bytes, std::move(deliver)});
}

std::size_t AnswerFlow::inFlight(const std::string& page) const {
  std::lock_guard lock(mutex_);
  const auto found = pages_.find(page);
  return found == pages_.end() ? 0 : found->second.inFlight;
}

void AnswerFlow::post(const std::string& page, Answer answer) {
  pages_[page].inFlight += answer.bytes;
  // Each answer is its own task: what the window had queued meanwhile runs between two.
  postToUi_(
      [flow = shared_from_this(), page, bytes = answer.bytes, deliver = std::move(answer.deliver)] {
        deliver();
        flow->delivered(page, bytes);
      });
}

void AnswerFlow::delivered(const std::string& page, std::size_t bytes) {
  std::lock_guard lock(mutex_);
  Page& state = pages_[page];
  state.inFlight -= bytes;
  while (!state.waiting.empty() &&
         (state.inFlight == 0 || state.inFlight + state.waiting.front().bytes <= bound_)) {
    Answer next = std::move(state.waiting.front());
    state.waiting.pop_front();
    post(page, std::move(next));
  }
  if (state.inFlight == 0 && state.waiting.empty()) pages_.erase(page);
}

}  // namespace corvane
