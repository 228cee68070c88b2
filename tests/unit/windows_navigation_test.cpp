// What the Windows engine's error status for a failed navigation of the window's document means:
// the shell's page and its reason, or nothing, where the load was stopped or the server answered.
#include <gtest/gtest.h>

#include "windows_rules/web_error.hpp"

namespace corvane {
namespace {

TEST(WebError, EachStatusIsAReasonOrTheServersOwnPage) {
  using F = LoadFailure;
  const std::pair<int, std::optional<LoadFailure>> cases[] = {
      {0, std::nullopt},  // unknown: among others, the server's own error page
      {1, F::SecureConnection}, {2, F::SecureConnection},
      {3, F::SecureConnection}, {4, F::SecureConnection},
      {5, F::SecureConnection}, {6, F::CannotConnect},
      {7, F::NoAnswer},         {8, F::ConnectionCut},
      {9, F::ConnectionCut},    {10, F::ConnectionCut},
      {11, F::ConnectionCut},   {12, F::CannotConnect},
      {13, F::NameNotResolved}, {14, std::nullopt},  // stopped or replaced: nobody's failure
      {15, F::ConnectionCut},   {16, F::ConnectionCut},
      {17, std::nullopt},  // credentials asked for: the server's page says so
      {18, std::nullopt},       {19, std::nullopt},
      {-1, std::nullopt},
  };
  for (const auto& [status, expected] : cases)
    EXPECT_EQ(loadFailureOfWebError(status), expected) << status;
}

}  // namespace
}  // namespace corvane
