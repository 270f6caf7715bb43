// Replay throughput: samples per second through reading, checking and the chain on its 1 ms clock.
#include "bench/tools/SyntheticTrace.h"
#include "tools/Replay.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <string>

using namespace vistrel::trace;
using vistrel::bench::makeTrace;

namespace {

// The trace is built once before the loop; each pass then replays the whole text through a new
// stream, because the previous one has been closed.
void BM_Replay(benchmark::State& state)
{
    const int samples = 360000; // six minutes at 1000 samples/s
    std::string text = makeTrace(samples);
    ReplayOptions options;
    options.trace = "-";
    // The two levels run are the ends of the field's range: 1 averages nothing, 64 takes the
    // longest mean.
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
    // Bytes of trace text read, not of the CSV produced.
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_Replay)->ArgName("smoothing")->Arg(1)->Arg(64)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
