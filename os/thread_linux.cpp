#include <pthread.h>

#include <cstring>
#include <string>

#include "thread.hpp"

namespace corvane {
namespace {

// The kernel's limit for a thread name, without the terminating NUL; a longer one is refused.
constexpr std::size_t kThreadNameChars = 15;

struct ThreadStart {
  std::string name;
  std::function<void()> work;
};

void* runStart(void* arg) {
  auto* start = static_cast<ThreadStart*>(arg);
  pthread_setname_np(pthread_self(), start->name.c_str());
  start->work();
  return nullptr;
}

Result<void> failure(int code) { return makeError(std::strerror(code)); }

}  // namespace

Result<void> runOnOwnThread(const char* name, std::size_t stackBytes, std::function<void()> work) {
  ThreadStart start{std::string(name).substr(0, kThreadNameChars), std::move(work)};
  pthread_attr_t attributes;
  if (int rc = pthread_attr_init(&attributes); rc != 0) return failure(rc);
  // The kernel reserves the stack as address space and commits pages only as they are touched.
  int rc = pthread_attr_setstacksize(&attributes, stackBytes);
  pthread_t thread;
  if (rc == 0) rc = pthread_create(&thread, &attributes, runStart, &start);
  pthread_attr_destroy(&attributes);
  if (rc != 0) return failure(rc);
  pthread_join(thread, nullptr);
  return {};
}

}  // namespace corvane
