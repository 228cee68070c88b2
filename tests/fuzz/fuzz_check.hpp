#pragma once
// What every fuzz target does when an invariant fails: say which one and with what, then abort,
// so that libFuzzer keeps the input as a crash. Independent of NDEBUG.

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace corvane::fuzz {

inline void check(bool holds, std::string_view invariant, std::string_view detail = {}) {
  if (holds) return;
  std::fprintf(stderr, "invariant failed: %.*s\n  with: %.*s\n", static_cast<int>(invariant.size()),
               invariant.data(), static_cast<int>(detail.size()), detail.data());
  std::abort();
}

}  // namespace corvane::fuzz
