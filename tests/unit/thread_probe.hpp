#pragma once
// What the operating system says of the calling thread, one file per OS behind this.

#include <cstddef>
#include <optional>
#include <string>

namespace corvane {

// The address space reserved for the calling thread's stack, committed or not.
std::size_t currentStackReservation();

// The calling thread's name; nothing where this system cannot tell it.
std::optional<std::string> currentThreadName();

}  // namespace corvane
