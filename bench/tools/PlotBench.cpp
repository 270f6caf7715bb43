// Plotting a one-hour trace: the replay gathered into pixel columns, then the picture painted.
#include "bench/tools/SyntheticTrace.h"
#include "tools/Plot.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <string>

using namespace vistrel::trace;
using vistrel::bench::makeTrace;

namespace {

// Milliseconds in an hour, which is also the sample count, since makeTrace writes one line per
// millisecond.
const int kHour = 3600000;

// Built on the first call and shared by both benchmarks, which fetch it before their timed loops.
// Not const, because fmemopen takes a plain void pointer.
std::string& hourTrace()
{
    static std::string text = makeTrace(kHour);
    return text;
}

PlotOptions options()
{
    std::string error;
    return *parsePlotOptions({"--out", "bench.png", "-"}, error);
}

// Reading, checking, the chain and the gathering into columns.
void BM_GatherHour(benchmark::State& state)
{
    std::string& text = hourTrace();
    const PlotOptions o = options();
    const PlotLayout layout = PlotLayout::forSize(o.size);
    std::string error;
    for (auto _ : state) {
        // Reading uses the stream up, so each pass opens a fresh one over the same text.
        std::FILE* f = fmemopen(text.data(), text.size(), "r");
        const auto data = gatherPlot(f, "bench", o, layout, error);
        std::fclose(f);
        if (!data) {
            state.SkipWithError(error.c_str());
            break;
        }
        benchmark::DoNotOptimize(data->keys().data());
    }
    // Counts input samples, so the reported rate is samples per second.
    state.SetItemsProcessed(state.iterations() * kHour);
}
BENCHMARK(BM_GatherHour)->Unit(benchmark::kMillisecond);

// Painting and encoding the hour's picture.
void BM_RenderHour(benchmark::State& state)
{
    std::string& text = hourTrace();
    const PlotOptions o = options();
    const PlotLayout layout = PlotLayout::forSize(o.size);
    std::string error;
    // Gathered once ahead of the loop, so the timing covers renderPlot alone.
    std::FILE* f = fmemopen(text.data(), text.size(), "r");
    const auto data = gatherPlot(f, "bench", o, layout, error);
    std::fclose(f);
    // The argument shown as svg picks the format: 0 for PNG, 1 for SVG.
    const auto format = state.range(0) == 0 ? PictureFormat::Png : PictureFormat::Svg;
    for (auto _ : state) {
        const QByteArray bytes =
            renderPlot(*data, layout, {"bench", o.replay.settings, std::nullopt, {}}, format);
        benchmark::DoNotOptimize(bytes.data());
    }
}
BENCHMARK(BM_RenderHour)->ArgName("svg")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    static char name[] = "plot_bench";
    static char platformFlag[] = "-platform";
    static char platform[] = "offscreen";
    // Qt gets its own arguments, leaving the command line to the benchmark library.
    // QGuiApplication keeps references to the count and the array, so both must outlive it;
    // offscreen lets it run without a display.
    static char* qtArgv[] = {name, platformFlag, platform, nullptr};
    int qtArgc = 3;
    QGuiApplication app(qtArgc, qtArgv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
