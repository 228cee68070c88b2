// The local-origin responder's cost per request, beside a raw Brotli decode of the same stored
// bytes: for each launcher file, and for a miss (which the responder answers with index.html).
//
// The raw decode is the least any answer costs: one call into the decoder, writing into a buffer
// of exactly the decoded size, allocated for the call. The responder does that plus finding the
// file, its headers, and whatever copies it makes on the way.
#include <benchmark/benchmark.h>
#include <brotli/decode.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "context/embedded_asset_table.hpp"
#include "context/shell_context.hpp"
#include "shell/origin/asset_responder.hpp"
#include "shell/seam/local_origin.hpp"

namespace corvane {
namespace {

const ShellContext& context() {
  static const ShellContext built = [] {
    auto context = buildShellContext(compiledInAssetTable());
    if (!context) {
      std::fprintf(stderr, "context: %s\n", context.error().message.c_str());
      std::exit(1);
    }
    return std::move(*context);
  }();
  return built;
}

void respond(benchmark::State& state, std::string url) {
  const LocalOrigin origin = customSchemeLocalOrigin();
  std::size_t bytes = 0;
  for (auto _ : state) {
    HttpResponse response = answerLocalRequest(context(), origin, url);
    bytes = response.body.size();
    benchmark::DoNotOptimize(response.body.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

void rawDecode(benchmark::State& state, std::string key) {
  const auto entry = context().assets.find(key);
  const auto decoded = context().assets.get(key);
  if (!entry || !decoded) return state.SkipWithError("no such asset");
  const std::span<const std::uint8_t> stored = entry->stored;
  const std::size_t size = decoded->size();
  for (auto _ : state) {
    std::unique_ptr<std::uint8_t[]> out(new std::uint8_t[size]);
    std::size_t outSize = size;
    if (BrotliDecoderDecompress(stored.size(), stored.data(), &outSize, out.get()) !=
        BROTLI_DECODER_RESULT_SUCCESS)
      return state.SkipWithError("decode failed");
    benchmark::DoNotOptimize(out.get());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}

void registerAll() {
  const std::string root = customSchemeLocalOrigin().rootUrl();
  for (std::string_view key : context().assets.keys()) {
    const std::string path(key.substr(1));
    benchmark::RegisterBenchmark(("responder/" + path).c_str(), respond, root + path);
    benchmark::RegisterBenchmark(("raw_decode/" + path).c_str(), rawDecode, std::string(key));
  }
  // A miss is answered with the launcher page, so it is set against decoding that.
  benchmark::RegisterBenchmark("responder/(miss)", respond, root + "no/such/file.js");
  benchmark::RegisterBenchmark("raw_decode/(miss)", rawDecode, std::string("/index.html"));
}

}  // namespace
}  // namespace corvane

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  corvane::registerAll();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
