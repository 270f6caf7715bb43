// Cost of one poll of the Z chain and of one controller tick.
#include "bench/core/HeadPath.h"
#include "core/ZChain.h"

#include <array>
#include <benchmark/benchmark.h>

using namespace vistrel::core;
using vistrel::bench::headPath;

namespace {

void BM_ComputeZ(benchmark::State& state)
{
    const auto path = headPath();
    const ConditioningTuning tuning{100, 100, -25, 141};
    SmoothingRing ring;
    ring.setLevel(static_cast<int32_t>(state.range(0)));
    std::size_t i = 0;
    for (auto _ : state) {
        // The mask wraps the index only because the path has 256 entries, a power of two: after
        // 255 comes 0 again. A shorter path would be read past its end.
        benchmark::DoNotOptimize(computeZ(path[i++ & 255], tuning, ring));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ComputeZ)->ArgName("smoothing")->Arg(1)->Arg(64);

void BM_DecideStep(benchmark::State& state)
{
    const StepInputs inputs{static_cast<ZMode>(state.range(0)), 100, 65500, 15};
    int32_t zStep = 0;
    int32_t zOut = 0;
    for (auto _ : state) {
        // 7919 shares no factor with 80000, so all 80000 values come up before one repeats: 79190,
        // for example, is followed by 87109 - 80000 = 7109.
        zOut = (zOut + 7919) % 80000; // sweeps below, across and above the range
        // The new step is an input of the next decision, so the iterations form a chain and cannot
        // be reordered.
        zStep = stepAfter(zStep, decideStep(inputs, zOut, zStep));
        benchmark::DoNotOptimize(zStep);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DecideStep)
    ->ArgName("mode")
    ->Arg(static_cast<int>(ZMode::Three))
    ->Arg(static_cast<int>(ZMode::Thirteen));

} // namespace

BENCHMARK_MAIN();
