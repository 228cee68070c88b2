#include "shell/bridge/answer_flow.hpp"

#include <algorithm>
#include <atomic>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace corvane {
namespace {

constexpr std::size_t kMiB = 1u << 20;
using Hold = std::shared_ptr<const void>;

// A UI loop one task at a time: what runs, in order, is written to `ran`.
struct Loop {
  std::deque<std::function<void()>> tasks;
  std::vector<std::string> ran;
  std::shared_ptr<AnswerFlow> flow = std::make_shared<AnswerFlow>(
      [this](std::function<void()> task) { tasks.push_back(std::move(task)); }, 16 * kMiB);

  void send(const std::string& page, std::size_t bytes, const std::string& name) {
    flow->send(page, bytes, [this, name](Hold) { ran.push_back(name); });
  }
  void runOne() {
    auto task = std::move(tasks.front());
    tasks.pop_front();
    task();
  }
  void runAll() {
    while (!tasks.empty()) runOne();
  }
};

TEST(AnswerFlowTest, AnswersWithinTheBoundGoAtOnceAndLargeOnesOneBoundAtATime) {
  struct Case {
    const char* what;
    std::vector<std::size_t> sizes;
    std::size_t postedAtOnce;
  };
  const Case cases[] = {
      {"small answers", {1, 10, 1000}, 3},
      {"up to the bound together", {8 * kMiB, 8 * kMiB}, 2},
      {"one past the bound waits", {8 * kMiB, 8 * kMiB, 1}, 2},
      {"an answer over the bound goes alone", {64 * kMiB, 1}, 1},
      {"a small one after a waiting large one waits its turn", {10 * kMiB, 10 * kMiB, 1}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Loop loop;
    for (std::size_t i = 0; i < c.sizes.size(); ++i)
      loop.send("main", c.sizes[i], std::to_string(i));
    EXPECT_EQ(loop.tasks.size(), c.postedAtOnce);
    loop.runAll();
    std::vector<std::string> inOrder;
    for (std::size_t i = 0; i < c.sizes.size(); ++i) inOrder.push_back(std::to_string(i));
    EXPECT_EQ(loop.ran, inOrder);
    EXPECT_EQ(loop.flow->inFlight("main"), 0u);
  }
}

TEST(AnswerFlowTest, WhatTheWindowQueuedRunsBetweenTwoLargeAnswers) {
  Loop loop;
  loop.send("main", 64 * kMiB, "first");
  loop.send("main", 64 * kMiB, "second");
  loop.tasks.push_back([&] { loop.ran.push_back("window event"); });
  loop.runAll();
  EXPECT_EQ(loop.ran, (std::vector<std::string>{"first", "window event", "second"}));
}

TEST(AnswerFlowTest, PagesWaitOnlyForTheirOwnAnswers) {
  Loop loop;
  loop.send("main", 64 * kMiB, "main's");
  loop.send("other", 64 * kMiB, "other's");
  EXPECT_EQ(loop.tasks.size(), 2u);
  EXPECT_EQ(loop.flow->inFlight("main"), 64 * kMiB);
  loop.runAll();
  EXPECT_EQ(loop.ran.size(), 2u);
}

// What waits for the page, posted or not, is bounded too: an answer past the bound is refused in
// its turn (and freed at once), while a first answer always goes, whatever its size, and other
// pages have their own room.
TEST(AnswerFlowTest, AnswersPastTheWaitingBoundAreRefusedInTheirTurn) {
  struct Case {
    const char* what;
    std::vector<std::size_t> sizes;  // "main"'s answers, sent before the loop runs
    std::vector<std::string> ran;    // a number: delivered; "refused N": refused, N bytes held
  };
  const Case cases[] = {
      {"the bound exactly", {20 * kMiB, 12 * kMiB}, {"0", "1"}},
      {"one byte past it",
       {20 * kMiB, 12 * kMiB + 1},
       {"0", "refused " + std::to_string(32 * kMiB + 1)}},
      {"a first answer over the bound goes",
       {64 * kMiB, 1},
       {"0", "refused " + std::to_string(64 * kMiB + 1)}},
      {"what follows a refusal may fit",
       {30 * kMiB, 4 * kMiB, 2 * kMiB},
       {"0", "refused " + std::to_string(34 * kMiB), "2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::deque<std::function<void()>> tasks;
    std::vector<std::string> ran;
    auto flow = std::make_shared<AnswerFlow>(
        [&](std::function<void()> task) { tasks.push_back(std::move(task)); }, 16 * kMiB,
        32 * kMiB);
    auto freed = std::make_shared<int>(0);
    for (std::size_t i = 0; i < c.sizes.size(); ++i)
      flow->send(
          "main", c.sizes[i], [&ran, i, held = freed](Hold) { ran.push_back(std::to_string(i)); },
          [&ran](std::size_t wouldHold) { ran.push_back("refused " + std::to_string(wouldHold)); });
    // Each refused answer's own task (holding `freed`) is gone before the loop runs.
    const long refusedCount = std::count_if(
        c.ran.begin(), c.ran.end(), [](const std::string& r) { return r.starts_with("refused"); });
    EXPECT_EQ(freed.use_count(), 1 + static_cast<long>(c.sizes.size()) - refusedCount);
    // Another page is not held to what this one has waiting.
    flow->send(
        "other", 32 * kMiB, [&ran](Hold) { ran.push_back("other"); },
        [&ran](std::size_t) { ran.push_back("other refused"); });
    while (!tasks.empty()) {
      auto task = std::move(tasks.front());
      tasks.pop_front();
      task();
    }
    std::vector<std::string> expected = c.ran;
    std::vector<std::string> mine;
    for (const std::string& name : ran)
      if (!name.starts_with("other")) mine.push_back(name);
    EXPECT_EQ(mine, expected);
    EXPECT_EQ(std::count(ran.begin(), ran.end(), "other"), 1);
    EXPECT_EQ(flow->inFlight("main"), 0u);
  }
}

// An answer handed over still counts while whoever took it keeps its hold (the engine, reading it
// to the page): the bound covers it until the hold goes, on whichever thread lets go last.
TEST(AnswerFlowTest, AnswersCountUntilTheirHoldIsLetGo) {
  std::deque<std::function<void()>> tasks;
  std::vector<Hold> kept;
  std::vector<std::string> ran;
  auto flow = std::make_shared<AnswerFlow>(
      [&](std::function<void()> task) { tasks.push_back(std::move(task)); }, 16 * kMiB, 32 * kMiB);
  const auto send = [&](std::size_t bytes, const std::string& name) {
    flow->send(
        "main", bytes,
        [&, name](Hold hold) {
          kept.push_back(std::move(hold));
          ran.push_back(name);
        },
        [&, name](std::size_t) { ran.push_back(name + " refused"); });
  };
  const auto runAll = [&] {
    while (!tasks.empty()) {
      auto task = std::move(tasks.front());
      tasks.pop_front();
      task();
    }
  };
  send(20 * kMiB, "first");
  runAll();
  EXPECT_EQ(flow->inFlight("main"), 0u);
  EXPECT_EQ(flow->held("main"), 20 * kMiB);
  send(20 * kMiB, "second");  // 40 MiB with the first, still held
  runAll();
  std::thread([hold = std::move(kept.back())]() mutable { hold.reset(); }).join();
  kept.pop_back();
  EXPECT_EQ(flow->held("main"), 0u);
  send(20 * kMiB, "third");
  runAll();
  EXPECT_EQ(ran, (std::vector<std::string>{"first", "second refused", "third"}));
  // A hold let go of after the flow is gone finds nothing to count.
  flow.reset();
  kept.clear();
}

TEST(AnswerFlowTest, AnswersFromManyThreadsAllArriveOnce) {
  std::mutex mutex;
  std::vector<std::function<void()>> posted;
  auto flow = std::make_shared<AnswerFlow>(
      [&](std::function<void()> task) {
        std::lock_guard lock(mutex);
        posted.push_back(std::move(task));
      },
      4 * kMiB);
  std::atomic<int> delivered{0};
  std::vector<std::thread> workers;
  for (int t = 0; t < 4; ++t)
    workers.emplace_back([&] {
      for (int i = 0; i < 100; ++i) flow->send("main", kMiB, [&](Hold) { ++delivered; });
    });
  for (;;) {
    std::function<void()> task;
    {
      std::lock_guard lock(mutex);
      if (!posted.empty()) {
        task = std::move(posted.back());
        posted.pop_back();
      }
    }
    if (task)
      task();
    else if (delivered == 400)
      break;
    else
      std::this_thread::yield();
  }
  for (std::thread& worker : workers) worker.join();
  EXPECT_EQ(delivered, 400);
  EXPECT_EQ(flow->inFlight("main"), 0u);
}

}  // namespace
}  // namespace corvane
