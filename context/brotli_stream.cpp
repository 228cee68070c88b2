#include "brotli_stream.hpp"

#include <brotli/decode.h>

#include <memory>

namespace corvane {

std::optional<std::vector<std::uint8_t>> brotliDecompress(std::span<const std::uint8_t> stored) {
  std::unique_ptr<BrotliDecoderState, decltype(&BrotliDecoderDestroyInstance)> state(
      BrotliDecoderCreateInstance(nullptr, nullptr, nullptr), &BrotliDecoderDestroyInstance);
  if (!state) return std::nullopt;

  std::vector<std::uint8_t> out;
  std::uint8_t chunk[16384];
  std::size_t availableIn = stored.size();
  const std::uint8_t* nextIn = stored.data();
  while (true) {
    std::size_t availableOut = sizeof chunk;
    std::uint8_t* nextOut = chunk;
    BrotliDecoderResult result = BrotliDecoderDecompressStream(state.get(), &availableIn, &nextIn,
                                                               &availableOut, &nextOut, nullptr);
    out.insert(out.end(), chunk, nextOut);
    switch (result) {
      case BROTLI_DECODER_RESULT_SUCCESS:
        if (availableIn != 0) return std::nullopt;  // bytes after the stream's end
        return out;
      case BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT:
        continue;
      case BROTLI_DECODER_RESULT_NEEDS_MORE_INPUT:  // truncated stream
      case BROTLI_DECODER_RESULT_ERROR:
        return std::nullopt;
    }
  }
}

}  // namespace corvane
