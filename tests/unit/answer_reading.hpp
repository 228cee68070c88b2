#pragma once
// What a page reads from an answer's text: whether it resolved, with its value (bytes as the
// array of numbers the page gets), or its error.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "shell/bridge/bridge_json.hpp"

namespace corvane {

inline BridgeAnswer readAnswer(const BridgeAnswerText& answer) {
  const auto parsed = nlohmann::json::parse(answer.text, nullptr, false);
  EXPECT_TRUE(parsed.is_object() && parsed.contains("ok")) << answer.text;
  if (!parsed.is_object() || !parsed.contains("ok")) return BridgeAnswer::reject("(unreadable)");
  if (parsed["ok"] == true) return BridgeAnswer::resolve(parsed.value("value", nlohmann::json()));
  return BridgeAnswer::reject(parsed.value("error", std::string("(no error)")));
}

inline std::optional<BridgeAnswer> readAnswer(const std::optional<BridgeAnswerText>& answer) {
  if (!answer) return std::nullopt;
  return readAnswer(*answer);
}

}  // namespace corvane
