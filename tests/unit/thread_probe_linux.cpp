/*
 * Asks the pthread extensions about the calling thread; a failed query gives 0 bytes or no name.
 */
#include <pthread.h>

#include "thread_probe.hpp"

namespace corvane {

std::size_t currentStackReservation() {
  std::size_t bytes = 0;
  pthread_attr_t attributes;
  if (pthread_getattr_np(pthread_self(), &attributes) == 0) {
    pthread_attr_getstacksize(&attributes, &bytes);
    // The query may allocate memory inside the attributes, so they are destroyed once read.
    pthread_attr_destroy(&attributes);
  }
  return bytes;
}

std::optional<std::string> currentThreadName() {
  char name[16] = {};  // the kernel's limit, with the terminating NUL
  if (pthread_getname_np(pthread_self(), name, sizeof name) != 0) return std::nullopt;
  return name;
}

}  // namespace corvane
