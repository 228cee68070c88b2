/*
 * Plays lists of drag steps into a FileDropSequence and compares what listeners would hear with
 * the expected words. The helper heard() feeds the steps either through one method per kind or
 * through the single fileDragStep, checks paths and position of each event, and returns the events
 * as short texts. Each call starts a new sequence, so state passes from step to step but not from
 * case to case.
 */
#include "shell/seam/file_drop_sequence.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace corvane {
namespace {

using Kind = FileDropEvent::Kind;

// One step a backend sees: its kind, whether the drag holds files (for an enter), and where.
struct Step {
  Kind kind;
  // Read only for an enter, and only when the steps go through the separate methods.
  bool files = true;
  // Also sets y, which is twice x, and the path "/tmp/x" with the number in place of x, so one
  // number identifies all that a step carries.
  std::int64_t x = 0;
};

Step enterWithout() { return {Kind::Enter, false}; }

// What the listeners hear of the steps, as "kind x": the position tells the steps apart.
std::vector<std::string> heard(const std::vector<Step>& steps, bool filesOnly) {
  // Indexed by the numeric value of the event's kind, so the order must follow that of
  // FileDropEvent::Kind.
  static const char* const kNames[] = {"enter", "over", "drop", "leave"};
  FileDropSequence sequence;
  std::vector<std::string> told;
  for (const Step& step : steps) {
    const std::vector<std::string> paths{"/tmp/" + std::to_string(step.x)};
    // Unequal coordinates, so that swapped axes would show in any step not at zero.
    const PhysicalPosition at{step.x, 2 * step.x};
    std::optional<FileDropEvent> event;
    if (filesOnly) {
      // An over step is given no paths here, and step.files has no way in: this entry point is for
      // drags already known to hold files.
      event = sequence.fileDragStep(
          {step.kind, step.kind == Kind::Over ? std::vector<std::string>{} : paths, at});
    } else {
      switch (step.kind) {
        case Kind::Enter:
          // The paths are passed even when files is false, so the flag alone has to silence the
          // drag.
          event = sequence.enter(step.files, paths, at);
          break;
        case Kind::Over:
          event = sequence.over(at);
          break;
        case Kind::Drop:
          event = sequence.drop(paths, at);
          break;
        case Kind::Leave:
          event = sequence.leave();
          break;
      }
    }
    // No event means that listeners are told nothing of this step.
    if (!event) continue;
    // What each event carries, checked against the step it came from.
    const bool withPaths = event->kind == Kind::Enter || event->kind == Kind::Drop;
    EXPECT_EQ(event->paths, withPaths ? paths : std::vector<std::string>{});
    const bool placed = event->kind != Kind::Leave;
    // A leave has no place, so its position must be zero whatever the step held.
    EXPECT_EQ(event->position.x, placed ? at.x : 0);
    EXPECT_EQ(event->position.y, placed ? at.y : 0);
    told.push_back(std::string(kNames[int(event->kind)]) +
                   (placed ? " " + std::to_string(step.x) : ""));
  }
  return told;
}

// Over and leave are heard only between an enter and the end of its drag. A drop is heard even
// with no enter before it, and a new enter during a drag is told without a leave for the old one.
TEST(FileDropSequence, ListenersHearADragOfFilesFromItsEnterToItsEnd) {
  const Step enter{Kind::Enter, true, 1}, over{Kind::Over, true, 2}, drop{Kind::Drop, true, 3},
      leave{Kind::Leave};
  const struct {
    const char* name;
    std::vector<Step> steps;
    std::vector<std::string> heard;
  } cases[] = {
      {"a drag that is let go",
       {enter, over, over, drop},
       {"enter 1", "over 2", "over 2", "drop 3"}},
      {"a drag that leaves", {enter, over, leave}, {"enter 1", "over 2", "leave"}},
      {"over before enter", {over, leave, enter, over}, {"enter 1", "over 2"}},
      {"leave after drop", {enter, drop, leave, over}, {"enter 1", "drop 3"}},
      {"a second drag after a drop",
       {enter, drop, enter, over, leave},
       {"enter 1", "drop 3", "enter 1", "over 2", "leave"}},
      {"a second drag after a leave",
       {enter, leave, enter, drop},
       {"enter 1", "leave", "enter 1", "drop 3"}},
      {"an enter while a drag is under way starts another",
       {enter, over, enter, leave},
       {"enter 1", "over 2", "enter 1", "leave"}},
      {"a drop without an enter", {drop, drop, over}, {"drop 3", "drop 3"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(heard(c.steps, false), c.heard) << c.name;
    // A backend that hears only of file drags gets the same from its steps.
    EXPECT_EQ(heard(c.steps, true), c.heard) << c.name << ", file drags only";
  }
}

// A refused drag is not the same as no drag: after an enter without files the drop stays silent,
// while a drop with no enter at all is heard. The sequence must remember the refusal until a drop
// or leave ends it or another enter replaces it.
TEST(FileDropSequence, ADragWithoutFilesIsNotHeardUntilItEnds) {
  const Step over{Kind::Over, true, 2}, drop{Kind::Drop, true, 3}, leave{Kind::Leave};
  const Step enterFiles{Kind::Enter, true, 4};
  const struct {
    const char* name;
    std::vector<Step> steps;
    std::vector<std::string> heard;
  } cases[] = {
      {"enter without files, then a drop", {enterWithout(), over, drop, over}, {}},
      {"enter without files, then a leave", {enterWithout(), over, leave, leave}, {}},
      {"a drag of files after one without",
       {enterWithout(), leave, enterFiles, over, drop},
       {"enter 4", "over 2", "drop 3"}},
      {"a drag without files after one of files",
       {enterFiles, enterWithout(), over, drop},
       {"enter 4"}},
  };
  for (const auto& c : cases) EXPECT_EQ(heard(c.steps, false), c.heard) << c.name;
}

}  // namespace
}  // namespace corvane
