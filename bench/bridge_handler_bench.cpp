// The native half of one bridge call, for `plugin:app|version` from the launcher: what the
// program adds on the UI thread to each engine round trip (bench/bridge.py times the whole trip).
// From the transport's request (key, message text, sender) to the answer's text, with the
// program's real access policy; the module is a stand-in with the same constant command.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <optional>

#include "context/shell_context.hpp"
#include "shell/bridge/bridge.hpp"

namespace corvane {
namespace {

void handle(benchmark::State& state) {
  auto context = buildShellContext(compiledInAssetTable());
  if (!context) return state.SkipWithError(context.error().message.c_str());
  BridgeKey key{};
  for (std::size_t i = 0; i < key.size(); ++i) key[i] = static_cast<std::uint8_t>(i * 31);
  Module app{"app", std::nullopt, {}};
  app.commands.emplace("version",
                       Command{CommandThread::Ui, [](const CommandCall&) -> CommandResult {
                                 return nlohmann::json("0.1.1");
                               }});
  std::vector<Module> modules;
  modules.push_back(std::move(app));
  WorkerPool workers(1);
  Bridge bridge(key, context->accessPolicy, customSchemeLocalOrigin(), modules, workers,
                [](std::function<void()> task) { task(); });
  const std::string keyHex = bridgeKeyHex(key);
  const std::string message = R"({"cmd":"plugin:app|version","args":{}})";
  std::size_t answered = 0;
  for (auto _ : state) {
    BridgeRequest request{keyHex, message, "corvane://localhost", "main", "main"};
    bridge.handle(request, [&answered](std::optional<BridgeAnswerText> answer) {
      if (answer) answered += answer->text.size();
    });
  }
  benchmark::DoNotOptimize(answered);
  if (answered == 0) state.SkipWithError("no answer");
}
BENCHMARK(handle);

}  // namespace
}  // namespace corvane

BENCHMARK_MAIN();
