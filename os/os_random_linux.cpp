/*
 * Fills a buffer with getrandom, looping because a call may return fewer bytes than asked.
 */
#include "os_random.hpp"

#include <sys/random.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace corvane {

Result<void> fillFromOsRandom(std::span<std::uint8_t> buffer) {
  std::size_t filled = 0;
  while (filled < buffer.size()) {
    ssize_t got = getrandom(buffer.data() + filled, buffer.size() - filled, 0);
    if (got < 0) {
      // A signal arrived before any bytes did, so the same request is repeated.
      if (errno == EINTR) continue;
      return makeError(std::string("getrandom failed: ") + std::strerror(errno));
    }
    filled += static_cast<std::size_t>(got);
  }
  return {};
}

}  // namespace corvane
