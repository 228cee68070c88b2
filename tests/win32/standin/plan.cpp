/*
 * Loads the test plan named by CORVANE_STANDIN_PLAN into a Plan. A file that is not a JSON object,
 * or whose errors or steps have the wrong form, is journaled as planError and gives a default
 * Plan.
 */
#include "plan.hpp"

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

#include "journal.hpp"

namespace corvane::standin {
namespace {

std::optional<HRESULT> hresultOf(const nlohmann::json& value) {
  if (value.is_number_integer()) return static_cast<HRESULT>(value.get<long long>());
  if (!value.is_string()) return std::nullopt;
  const std::string text = value.get<std::string>();
  char* end = nullptr;
  // Base 0 lets the prefix choose: "0x80004005" is read as hex, 2147500037, which the cast below
  // turns into the HRESULT -2147467259.
  const unsigned long long number = std::strtoull(text.c_str(), &end, 0);
  // Empty text needs its own test: strtoull returns 0 for it with `end` at the terminator, which
  // would pass for S_OK.
  if (text.empty() || *end != '\0' || number > 0xFFFFFFFFull) return std::nullopt;
  return static_cast<HRESULT>(static_cast<unsigned long>(number));
}

// A missing key is success and keeps the default; false means a value is there but unusable.
bool readHresult(const nlohmann::json& document, const char* key, HRESULT& into) {
  auto found = document.find(key);
  if (found == document.end()) return true;
  auto value = hresultOf(*found);
  if (value) into = *value;
  return value.has_value();
}

Plan parsePlan(const wchar_t* path) {
  std::ifstream stream(path, std::ios::binary);
  // With exceptions off, broken JSON gives a discarded value, and so does a file that could not be
  // opened.
  nlohmann::json document = nlohmann::json::parse(stream, nullptr, false);
  Plan result;
  if (document.is_discarded() || !document.is_object()) {
    record("planError", {{"reason", "the plan is not a JSON object"}});
    return result;
  }
  if (!readHresult(document, "environmentError", result.environmentError) ||
      !readHresult(document, "controllerError", result.controllerError)) {
    record("planError", {{"reason", "an error is neither a number nor a 0x... string"}});
    return {};
  }
  result.noFrames = document.value("noFrames", false);
  result.engineTakesNoFocus = document.value("engineTakesNoFocus", false);
  result.noAdditionalObjects = document.value("noAdditionalObjects", false);
  if (auto steps = document.find("steps"); steps != document.end()) {
    if (!steps->is_array()) {
      record("planError", {{"reason", "steps is not an array"}});
      return {};
    }
    result.steps = *steps;
  }
  return result;
}

}  // namespace

const Plan& plan() {
  // Read once, at the first call; later changes to the variable or the file have no effect.
  static const Plan loaded = [] {
    const wchar_t* path = _wgetenv(L"CORVANE_STANDIN_PLAN");
    return path != nullptr && *path != L'\0' ? parsePlan(path) : Plan{};
  }();
  return loaded;
}

}  // namespace corvane::standin
