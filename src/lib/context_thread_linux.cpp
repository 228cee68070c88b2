/*
 * Builds the shell context on a pthread with a stack of chosen size while the caller waits.
 * ThreadWork lives on the caller's stack and carries the inputs in and the result out; the join
 * keeps it alive for as long as the thread uses it.
 */
#include <pthread.h>

#include <cstring>
#include <optional>

#include "context_thread.hpp"

namespace corvane {
namespace {

struct ThreadWork {
  ContextBuilder build;
  EmbeddedAssetTable assets;
  std::optional<Result<ShellContext>> result;
};

void* runBuild(void* arg) {
  auto* work = static_cast<ThreadWork*>(arg);
  pthread_setname_np(pthread_self(), "context-create");  // Linux allows 15 characters
  work->result.emplace(buildContextCatching(work->build, std::move(work->assets)));
  return nullptr;
}

}  // namespace

Result<ShellContext> buildContextOnOwnThread(EmbeddedAssetTable assets, ContextBuilder build) {
  ThreadWork work{build, std::move(assets), std::nullopt};
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  // The kernel reserves the stack as address space and commits pages only as they are touched.
  pthread_attr_setstacksize(&attributes, kContextThreadStackBytes);
  pthread_t thread;
  int rc = pthread_create(&thread, &attributes, runBuild, &work);
  pthread_attr_destroy(&attributes);
  // pthread_create returns its error number instead of setting errno, so strerror is given rc.
  if (rc != 0) return makeError(threadCreationFailure(std::strerror(rc)));
  pthread_join(thread, nullptr);
  // The outer optional tells whether the thread stored anything, the Result inside it whether the
  // build succeeded.
  if (!work.result) return makeError(contextBuildFailure("the thread produced no context"));
  if (!*work.result) return makeError(contextBuildFailure(work.result->error().message));
  return std::move(**work.result);
}

}  // namespace corvane
