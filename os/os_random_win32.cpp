#include "os_random.hpp"

// <windows.h> must come first: the other system headers build on its types.
#include <windows.h>

#include <bcrypt.h>

#include <cstdio>
#include <string>

namespace corvane {

Result<void> fillFromOsRandom(std::span<std::uint8_t> buffer) {
  NTSTATUS status = BCryptGenRandom(nullptr, buffer.data(), static_cast<ULONG>(buffer.size()),
                                    BCRYPT_USE_SYSTEM_PREFERRED_RNG);
  if (status < 0) {
    char code[16];
    std::snprintf(code, sizeof code, "0x%08lx", static_cast<unsigned long>(status));
    return makeError(std::string("BCryptGenRandom failed with status ") + code);
  }
  return {};
}

}  // namespace corvane
