// Cost of the Z engine's poll and step tick, as a driver calls them: awake, and the poll that
// catches up a quiet spell after the poller rested; for a device that tells when it speaks,
// what one report costs with the next due key found, and the catch-up after the last one.
#include "bench/core/HeadPath.h"
#include "core/ZEngine.h"

#include <array>
#include <benchmark/benchmark.h>
#include <cstdint>

using namespace vistrel::core;
using vistrel::bench::headPath;

namespace {

TweakSettings smoothedOver(int64_t level)
{
    TweakSettings tuning;
    tuning.seSmooth = static_cast<int>(level);
    return tuning;
}

// The head moving, a poll every millisecond.
void BM_ZEnginePoll_Awake(benchmark::State& state)
{
    const auto path = headPath();
    ZEngine engine(smoothedOver(state.range(0)));
    engine.setSwitch(0, true);
    int64_t t = 0;
    for (auto _ : state) {
        ++t;
        benchmark::DoNotOptimize(engine.poll(t, path[static_cast<std::size_t>(t) & 255], false));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ZEnginePoll_Awake)->ArgName("smoothing")->Arg(1)->Arg(64);

// The head still and the device quiet: each poll comes after a spell of the given length that
// the resting poller left out (100 ms: its look; 49 days: a clock that jumped).
void BM_ZEnginePoll_CatchUp(benchmark::State& state)
{
    ZEngine engine(smoothedOver(64));
    const Sample still = headPath()[17];
    int64_t t = 1;
    engine.poll(t, still, true);
    for (auto _ : state) {
        t += state.range(0);
        benchmark::DoNotOptimize(engine.poll(t, still, true));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ZEnginePoll_CatchUp)
    ->ArgName("quiet_ms")
    ->Arg(100)
    ->Arg(60'000)
    ->Arg(int64_t{49} * 24 * 3600 * 1000);

// A tick with Z control on that decides nothing: ZOut in the middle of the range.
void BM_ZEngineTick_NoKey(benchmark::State& state)
{
    ZEngine engine(smoothedOver(1));
    engine.setSwitch(0, true);
    engine.poll(1, Sample{32767, 32767, 65535 - 33000}, false);
    int64_t t = 0;
    for (auto _ : state) {
        t += kStepTickMs;
        benchmark::DoNotOptimize(engine.tick(t, false));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ZEngineTick_NoKey);

// Every tick sends a key: ZOut beyond the range, and at each end of the walk beyond the other
// (the poll that turns it, one in twelve ticks, is counted with them).
void BM_ZEngineTick_Key(benchmark::State& state)
{
    TweakSettings tuning = smoothedOver(1);
    tuning.seXZk = 0;
    tuning.seYZk = 0;
    tuning.rgZtype = static_cast<int>(ZMode::Three);
    ZEngine engine(tuning);
    engine.setSwitch(0, true);
    const Sample above{32767, 32767, 0};
    const Sample below{32767, 32767, 65535};
    int64_t t = 1;
    engine.poll(t, above, false);
    for (auto _ : state) {
        if (engine.zStep() == kMaxStep) {
            engine.poll(++t, below, false);
        } else if (engine.zStep() == -kMaxStep) {
            engine.poll(++t, above, false);
        }
        t += kStepTickMs;
        benchmark::DoNotOptimize(engine.tick(t, false));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ZEngineTick_Key);

// A device that tells when it speaks: one report every `every_ms` with the head moving, Z
// control on, and the driver asking for the millisecond of the next key as it does after each.
void BM_ZEngineReport(benchmark::State& state)
{
    const auto path = headPath();
    ZEngine engine(smoothedOver(state.range(1)));
    engine.setSwitch(0, true);
    int64_t t = 0;
    std::size_t i = 0;
    for (auto _ : state) {
        t += state.range(0);
        benchmark::DoNotOptimize(engine.report(t, path[i++ & 255]));
        benchmark::DoNotOptimize(engine.nextDueMs());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ZEngineReport)
    ->ArgNames({"every_ms", "smoothing"})
    ->Args({1, 1})
    ->Args({4, 16})
    ->Args({8, 64});

// The ring converging after the last report: the frame-paced catch-ups of the shown window, a
// frame apart, until the held sample has settled (then a report starts it again).
void BM_ZEngineCatchUp_Converging(benchmark::State& state)
{
    const auto path = headPath();
    ZEngine engine(smoothedOver(64));
    engine.setSwitch(0, true);
    int64_t t = 1;
    std::size_t i = 0;
    engine.report(t, path[0]);
    for (auto _ : state) {
        if (!engine.converging()) {
            engine.report(++t, path[++i & 255]);
        }
        t += state.range(0);
        engine.catchUp(t);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ZEngineCatchUp_Converging)->ArgName("frame_ms")->Arg(16);

} // namespace
