#include "shell/modules/event_hub.hpp"

#include <gtest/gtest.h>

namespace corvane {
namespace {

struct Delivered {
  std::string label;
  std::string script;
};

TEST(EventHub, DeliversOnlyToListeningWebviews) {
  std::vector<Delivered> delivered;
  EventHub hub([&](const std::string& label, const std::string& script) {
    delivered.push_back({label, script});
  });
  hub.listen("main", "ready", 1);
  hub.listen("main", "ready", 2);
  hub.listen("other", "done", 3);

  hub.emit("ready", {{"n", 1}});
  ASSERT_EQ(delivered.size(), 1u);  // once per web view; the page fans out to its handlers
  EXPECT_EQ(delivered[0].label, "main");
  EXPECT_NE(delivered[0].script.find(R"(deliverEvent("ready",{"n":1}))"), std::string::npos);

  hub.emitTo("main", "done", nullptr);  // "main" does not listen for it
  EXPECT_EQ(delivered.size(), 1u);
  hub.emitTo("other", "done", "\xff");  // bytes that are not UTF-8 still arrive, replaced
  ASSERT_EQ(delivered.size(), 2u);
  EXPECT_NE(delivered[1].script.find(R"("\ufffd")"), std::string::npos);

  hub.unlisten("main", "ready", 1);
  EXPECT_TRUE(hub.listening("main", "ready"));
  hub.unlisten("main", "ready", 2);
  EXPECT_FALSE(hub.listening("main", "ready"));
  hub.listen("main", "ready", 4);
  hub.forgetWebview("main");  // a new document
  hub.emit("ready", nullptr);
  EXPECT_EQ(delivered.size(), 2u);
}

TEST(EventHub, EventNames) {
  for (const char* name : {"ready", "corvane://drag-drop", "a_b-c/d:e", "X9"})
    EXPECT_TRUE(EventHub::validEventName(name)) << name;
  for (const char* name : {"", "a b", "a\"b", "a);alert(1)//", "é"})
    EXPECT_FALSE(EventHub::validEventName(name)) << name;
}

}  // namespace
}  // namespace corvane
