#pragma once
// Whether a download the engine calls complete holds all the server promised. The engine takes a
// connection that ends early, in good order, for the end of the file; the length the server
// announced tells the two apart. A body sent with a content coding is counted after decoding, so
// its announced length says nothing of the file's.

#include <cstdint>
#include <optional>

namespace corvane {

bool downloadCutShort(std::uint64_t received, std::optional<std::uint64_t> announced,
                      bool contentCoded);

}  // namespace corvane
