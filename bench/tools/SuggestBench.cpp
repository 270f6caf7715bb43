// suggest on a lean as recorded (about 10 s) and on the longest trace it reads (10 minutes,
// nearly all of it rest, so that every smoothing level replays nearly all of it).
#include "tools/Suggest.h"

#include <benchmark/benchmark.h>
#include <cstdint>

using namespace vistrel::trace;

namespace {

// A reading every 4 ms: rest, a lean in, a lean back, 2.5 s each after the rest.
LeanTrace makeLean(int64_t restMs)
{
    LeanTrace trace;
    uint32_t seed = 1;
    const int64_t end = restMs + 7500;
    for (int64_t t = 0; t <= end; t += 4) {
        seed = seed * 1664525u + 1013904223u;
        const int noise = static_cast<int>((seed >> 8) % 401) - 200;
        const int z =
            t < restMs ? 40000 : (t < restMs + 2500 ? 56000 : (t < restMs + 5000 ? 26000 : 40000));
        TracePoint p;
        p.tMs = t;
        p.sample = {32767, 32767, static_cast<uint32_t>(65535 - (z + noise))};
        trace.points.push_back(p);
    }
    return trace;
}

void BM_Suggest(benchmark::State& state)
{
    const LeanTrace trace = makeLean(state.range(0));
    for (auto _ : state) {
        const SuggestReport report = suggestFor(trace, {});
        if (!report.values) {
            state.SkipWithError(report.problem.c_str());
            break;
        }
        benchmark::DoNotOptimize(report.values->zMax);
    }
}
BENCHMARK(BM_Suggest)->Arg(3000)->Arg(kMaxLeanTraceMs - 7500)->Unit(benchmark::kMillisecond);

} // namespace
BENCHMARK_MAIN();
