/*
 * Settles the permission requests of pages by refusing them, recalling a kept answer or queueing a
 * question for the window. A request passes from request() through permissionSite and remembered()
 * into a Question, which showNext() hands to ask_; the reply comes back through answered(), which
 * stores it and moves on to the next question. questions_ and shownSerial_ share the window as
 * key, and a serial belongs to the front question of its queue. answered() and documentChanged()
 * bring both maps up to date before they run the waiting callbacks.
 */
#include "shell/permissions/permission_broker.hpp"

#include <algorithm>

#include "shell/permissions/permission_prompt.hpp"
#include "support/log.hpp"

namespace corvane {
namespace {

// The list is emptied before the first call, so a callback that leads back here cannot be run
// twice. Empty callbacks are skipped.
void decideAll(std::vector<PermissionDecided>& waiting, bool allowed) {
  for (PermissionDecided& decided : std::exchange(waiting, {}))
    if (decided) decided(allowed);
}

// Compares as sets, on copies: {Camera, Microphone, Camera} equals {Microphone, Camera}, so
// neither order nor repeats open a second question.
bool sameKinds(std::vector<PermissionKind> a, std::vector<PermissionKind> b) {
  std::sort(a.begin(), a.end());
  std::sort(b.begin(), b.end());
  a.erase(std::unique(a.begin(), a.end()), a.end());
  b.erase(std::unique(b.begin(), b.end()), b.end());
  return a == b;
}

}  // namespace

PermissionBroker::PermissionBroker(PermissionStore& store, LocalOrigin localOrigin,
                                   std::string productName, Ask ask, Withdraw withdraw)
    : store_(store),
      localOrigin_(std::move(localOrigin)),
      productName_(std::move(productName)),
      ask_(std::move(ask)),
      withdraw_(std::move(withdraw)) {}

std::optional<bool> PermissionBroker::remembered(const std::string& origin,
                                                 const std::vector<PermissionKind>& kinds) const {
  // Starting from true makes an empty list come out as allowed; request() therefore refuses empty
  // lists before it asks here.
  bool all = true;
  for (PermissionKind kind : kinds) {
    const auto decision = store_.decision(origin, kind);
    // One block outweighs the other kinds: with Camera unanswered and Microphone blocked the
    // result is false, not nothing.
    if (decision == PermissionDecision::Block) return false;
    all = all && decision.has_value();
  }
  if (all) return true;
  return std::nullopt;
}

void PermissionBroker::request(const std::string& window, const PermissionRequest& request,
                               PermissionDecided decided) {
  const auto site = permissionSite(request.documentUrl, localOrigin_);
  if (!site || request.kinds.empty()) return decided(false);
  if (const auto known = remembered(site->origin, request.kinds)) return decided(*known);
  std::deque<Question>& queue = questions_[window];
  for (Question& question : queue) {
    if (question.site.origin == site->origin && sameKinds(question.kinds, request.kinds)) {
      question.waiting.push_back(std::move(decided));
      return;
    }
  }
  queue.push_back(Question{*site, request.kinds, {std::move(decided)}});
  // Returns at once while an earlier question is on screen; the new one then waits until
  // answered() calls showNext() again.
  showNext(window);
}

void PermissionBroker::showNext(const std::string& window) {
  auto found = questions_.find(window);
  while (found != questions_.end() && !found->second.empty()) {
    Question& next = found->second.front();
    if (next.shown) return;
    // An answer given meanwhile (to another question of the same site) may settle this one.
    if (const auto known = remembered(next.site.origin, next.kinds)) {
      decideAll(next.waiting, *known);
      found->second.pop_front();
      continue;
    }
    // A fresh serial ties the answer to this question: if 4 was withdrawn and 5 is now shown, a
    // late answer carrying 4 fails the comparison in answered().
    const std::uint64_t serial = nextSerial_++;
    next.shown = true;
    shownSerial_[window] = serial;
    auto shown = ask_(
        window, permissionPrompt(next.site, next.kinds, productName_),
        [this, window, serial](std::optional<bool> allowed) { answered(window, serial, allowed); });
    if (shown) return;
    // The page is told no, as if the user had blocked it, but nothing is kept.
    logLine("the question for " + next.site.origin + " could not be shown (" +
            shown.error().message + "); the page is refused");
    shownSerial_.erase(window);
    decideAll(next.waiting, false);
    found->second.pop_front();
  }
  if (found != questions_.end()) questions_.erase(found);
}

void PermissionBroker::answered(const std::string& window, std::uint64_t serial,
                                std::optional<bool> allowed) {
  const auto shown = shownSerial_.find(window);
  if (shown == shownSerial_.end() || shown->second != serial) return;
  shownSerial_.erase(shown);
  auto found = questions_.find(window);
  if (found == questions_.end() || found->second.empty()) return;
  // Taken out of the queue before the callbacks run, because one of them may call request() or
  // documentChanged() and alter or erase that queue. For the same reason showNext() looks the
  // window up afresh.
  Question question = std::move(found->second.front());
  found->second.pop_front();
  if (allowed)
    store_.remember(question.site.origin, question.kinds,
                    *allowed ? PermissionDecision::Allow : PermissionDecision::Block);
  // Unanswered (the window closed under it): refused, and asked again next time.
  decideAll(question.waiting, allowed.value_or(false));
  showNext(window);
}

void PermissionBroker::documentChanged(const std::string& window) {
  auto found = questions_.find(window);
  if (found == questions_.end()) return;
  std::deque<Question> dropped = std::move(found->second);
  questions_.erase(found);
  // With the serial gone first, the empty answer that follows withdraw_ finds nothing in
  // answered() and is ignored.
  const bool wasShown = shownSerial_.erase(window) > 0;
  for (Question& question : dropped) decideAll(question.waiting, false);
  if (wasShown) withdraw_(window);
}

std::optional<bool> PermissionBroker::state(const std::string& documentUrl,
                                            PermissionKind kind) const {
  const auto site = permissionSite(documentUrl, localOrigin_);
  if (!site) return false;
  return remembered(site->origin, {kind});
}

}  // namespace corvane
