// Replay throughput: samples per second through reading, checking and the chain on its 1 ms clock.
#include "tools/Replay.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <string>

using namespace vistrel::trace;

namespace {

// One sample per millisecond of a head wandering around the centre and leaning in and out.
std::string makeTrace(int samples)
{
    std::string text = "t_ms,x,y,z\n";
    text.reserve(static_cast<std::size_t>(samples) * 24);
    for (int t = 0; t < samples; ++t) {
        const int x = 32767 + (t % 4000) - 2000;
        const int y = 32767 + (t % 3000) - 1500;
        const int z = 5000 + (t / 7) % 50000;
        text += std::to_string(t) + ',' + std::to_string(x) + ',' + std::to_string(y) + ',' +
                std::to_string(z) + '\n';
    }
    return text;
}

void BM_Replay(benchmark::State& state)
{
    const int samples = 360000; // six minutes at 1000 samples/s
    std::string text = makeTrace(samples);
    ReplayOptions options;
    options.trace = "-";
    options.settings.seSmooth = static_cast<int>(state.range(0));
    std::string error;
    for (auto _ : state) {
        std::FILE* f = fmemopen(text.data(), text.size(), "r");
        const auto csv = replayStream(f, "bench", options, error);
        std::fclose(f);
        if (!csv) {
            state.SkipWithError(error.c_str());
            break;
        }
        benchmark::DoNotOptimize(csv->data());
    }
    state.SetItemsProcessed(state.iterations() * samples);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_Replay)->ArgName("smoothing")->Arg(1)->Arg(64)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
