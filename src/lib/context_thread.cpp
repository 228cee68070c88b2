#include "context_thread.hpp"

#include <new>
#include <optional>

#include "os/thread.hpp"

namespace corvane {

std::string threadCreationFailure(const std::string& osError) {
  return "unable to create thread with 8MiB stack: " + osError;
}

std::string contextBuildFailure(const std::string& error) {
  return "the generated context failed while it was being created: " + error;
}

Result<ShellContext> buildContextCatching(ContextBuilder build, EmbeddedAssetTable assets) {
  // Nothing may leave the thread as an exception: that would end the process without the report.
  try {
    return build(std::move(assets));
  } catch (const std::bad_alloc&) {
    return makeError("out of memory");
  } catch (const std::exception& failure) {
    return makeError(failure.what());
  } catch (...) {
    return makeError("an unknown exception");
  }
}

Result<ShellContext> buildContextOnOwnThread(EmbeddedAssetTable assets, ContextBuilder build) {
  std::optional<Result<ShellContext>> built;
  auto ran = runOnOwnThread(kContextThreadName, kContextThreadStackBytes,
                            [&] { built.emplace(buildContextCatching(build, std::move(assets))); });
  if (!ran) return makeError(threadCreationFailure(ran.error().message));
  // The thread has ended, so `built` holds its result.
  if (!*built) return makeError(contextBuildFailure(built->error().message));
  return std::move(**built);
}

}  // namespace corvane
