#include "brotli_stream.hpp"

#include <brotli/decode.h>

#include <algorithm>
#include <memory>

namespace corvane {

std::optional<std::vector<std::uint8_t>> brotliDecompress(std::span<const std::uint8_t> stored,
                                                          std::size_t expectedSize) {
  std::unique_ptr<BrotliDecoderState, decltype(&BrotliDecoderDestroyInstance)> state(
      BrotliDecoderCreateInstance(nullptr, nullptr, nullptr), &BrotliDecoderDestroyInstance);
  if (!state) return std::nullopt;

  // Decoded straight into the result: sized as expected (the stream's end still shows in one more
  // call, hence the extra byte), or a few times the stored size; it doubles while the decoder asks
  // for more room.
  std::vector<std::uint8_t> out(expectedSize != 0 ? expectedSize + 1
                                                  : std::max<std::size_t>(stored.size() * 4, 1024));
  std::size_t produced = 0;
  std::size_t availableIn = stored.size();
  const std::uint8_t* nextIn = stored.data();
  while (true) {
    std::size_t availableOut = out.size() - produced;
    std::uint8_t* nextOut = out.data() + produced;
    BrotliDecoderResult result = BrotliDecoderDecompressStream(state.get(), &availableIn, &nextIn,
                                                               &availableOut, &nextOut, nullptr);
    produced = static_cast<std::size_t>(nextOut - out.data());
    switch (result) {
      case BROTLI_DECODER_RESULT_SUCCESS:
        if (availableIn != 0) return std::nullopt;  // bytes after the stream's end
        out.resize(produced);
        return out;
      case BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT:
        out.resize(out.size() * 2);
        continue;
      case BROTLI_DECODER_RESULT_NEEDS_MORE_INPUT:  // truncated stream
      case BROTLI_DECODER_RESULT_ERROR:
        return std::nullopt;
    }
  }
}

}  // namespace corvane
