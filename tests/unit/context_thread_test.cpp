// The context-creation thread: its stack and name, and that nothing the build throws escapes it.
#include "src/lib/context_thread.hpp"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>

#include "context/embedded_asset_table.hpp"
#include "thread_probe.hpp"

namespace corvane {
namespace {

// Plain globals without a lock: recordThread writes them during the build, and the test reads them
// only after buildContextOnOwnThread has returned.
std::size_t seenStackBytes = 0;
std::optional<std::string> seenThreadName;

// Measures from inside the builder, because both values belong to whichever thread runs it, then
// does the real build so that the test can check the context too.
Result<ShellContext> recordThread(EmbeddedAssetTable assets) {
  seenStackBytes = currentStackReservation();
  seenThreadName = currentThreadName();
  return buildShellContext(std::move(assets));
}

Result<ShellContext> throwsBadAlloc(EmbeddedAssetTable) { throw std::bad_alloc(); }
Result<ShellContext> throwsRuntimeError(EmbeddedAssetTable) {
  throw std::runtime_error("table damaged");
}
// An int does not derive from std::exception, so only a catch-all handler can stop it.
Result<ShellContext> throwsSomethingElse(EmbeddedAssetTable) { throw 42; }
Result<ShellContext> returnsError(EmbeddedAssetTable) { return makeError("bad version text"); }

TEST(ContextThread, BuildsOnANamedThreadWithAnEightMebibyteStack) {
  auto context = buildContextOnOwnThread(compiledInAssetTable(), recordThread);
  ASSERT_TRUE(context.ok()) << context.error().message;
  EXPECT_EQ(context->productInfo.name, "Corvane");
  EXPECT_EQ(seenStackBytes, kContextThreadStackBytes);
  // The skip leaves the test at once, so the checks that hold on every system have to come before
  // it.
  if (!seenThreadName) GTEST_SKIP() << "this system keeps no thread names; the name went unchecked";
  EXPECT_EQ(*seenThreadName, "context-create");
}

TEST(ContextThread, EveryFailureOnTheThreadBecomesTheReport) {
  const std::pair<ContextBuilder, std::string> cases[] = {
      {throwsBadAlloc, "out of memory"},
      {throwsRuntimeError, "table damaged"},
      {throwsSomethingElse, "an unknown exception"},
      {returnsError, "bad version text"},
  };
  // A returned error and a thrown exception must end in the same wording, so both are compared
  // through contextBuildFailure.
  for (const auto& [build, cause] : cases) {
    auto context = buildContextOnOwnThread(compiledInAssetTable(), build);
    ASSERT_FALSE(context.ok()) << cause;
    EXPECT_EQ(context.error().message, contextBuildFailure(cause));
  }
}

}  // namespace
}  // namespace corvane
