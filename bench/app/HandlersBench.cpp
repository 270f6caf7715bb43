// What the timer handlers cost, on the real windows with recording fakes behind them,
// offscreen: one poll (tmAskVLTimer) with the Indicators window hidden and shown, the head
// moving and the track on; one step tick (tmZTimer) with Z control off, deciding nothing,
// and sending a key; and, with the real timers running, how often the shown window repaints.
#include "tests/support/WindowControls.h"
#include "tests/ui/WindowsFixture.h"
#include "ui/components/Gauge.h"
#include "ui/components/SpeedButton.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <array>
#include <benchmark/benchmark.h>
#include <cmath>

namespace {

using vistrel::platform::JoyInfo;

constexpr int kPathPoints = 1024;

// A head tracing circles and leaning in and out, one point per poll.
const std::array<JoyInfo, kPathPoints>& headPath()
{
    static const auto path = [] {
        std::array<JoyInfo, kPathPoints> points{};
        for (int i = 0; i < kPathPoints; ++i) {
            const double t = 2 * M_PI * i / kPathPoints;
            points[static_cast<std::size_t>(i)] = {
                static_cast<std::uint32_t>(32767 + 20000 * std::cos(3 * t)),
                static_cast<std::uint32_t>(32767 + 14000 * std::sin(5 * t)),
                static_cast<std::uint32_t>(32767 + 25000 * std::sin(t)), 0};
        }
        return points;
    }();
    return path;
}

// The five windows in the tray, a head tracker at ID 0, the track on.
struct Program : WindowsFixture
{
    explicit Program(bool shown)
    {
        joystick.plug(0, vistrel::platform::fake::makeCaps(0x0965, 0x0504, "Vistrel"),
                      headPath()[0]);
        turning->tm1stTimer();
        cbShowTrack(*main)->setChecked(true);
        if (shown) {
            main->IndicatorsClick();
        }
        QCoreApplication::processEvents();
    }

    void moveHead(std::size_t step) { joystick.move(0, headPath()[step % kPathPoints]); }
};

void pollTick(benchmark::State& state, bool shown)
{
    Program program(shown);
    std::size_t step = 0;
    for (auto _ : state) {
        program.moveHead(++step);
        program.main->tmAskVLTimer();
    }
    // What the ticks left to paint is painted outside the measurement.
    QCoreApplication::processEvents();
}

void BM_tmAskVLTimer_Hidden(benchmark::State& state)
{
    pollTick(state, false);
}
BENCHMARK(BM_tmAskVLTimer_Hidden);

void BM_tmAskVLTimer_Shown(benchmark::State& state)
{
    pollTick(state, true);
}
BENCHMARK(BM_tmAskVLTimer_Shown);

void BM_tmZTimer_Off(benchmark::State& state)
{
    Program program(false);
    for (auto _ : state) {
        program.main->tmZTimer();
    }
}
BENCHMARK(BM_tmZTimer_Off);

void BM_tmZTimer_OnNoKey(benchmark::State& state)
{
    Program program(false);
    sbMOVE(*program.main)->setDown(true);
    program.state.engine.place((gZ(*program.main)->minValue() + gZ(*program.main)->maxValue()) / 2,
                               0);
    for (auto _ : state) {
        program.main->tmZTimer();
    }
}
BENCHMARK(BM_tmZTimer_OnNoKey);

// Every tick sends a key: ZOut is put beyond the range and, at each end of the walk, beyond
// the other end.
void BM_tmZTimer_OnKey(benchmark::State& state)
{
    Program program(false);
    sbMOVE(*program.main)->setDown(true);
    const int above = gZ(*program.main)->maxValue() + 1000;
    const int below = gZ(*program.main)->minValue() - 1000;
    program.state.engine.place(above, 0);
    std::int64_t keys = 0;
    for (auto _ : state) {
        const int32_t step = program.state.engine.zStep();
        if (step == 6) {
            program.state.engine.place(below, step);
        } else if (step == -6) {
            program.state.engine.place(above, step);
        }
        program.main->tmZTimer();
        if ((++keys & 4095) == 0) {
            program.keys.clearLog();
        }
    }
}
BENCHMARK(BM_tmZTimer_OnKey);

// Counts the window's repaint passes while the real timers run: the repaint requests that
// painted something. Watching the whole application sees the requests before the window's
// own filters, which may hold some back; those paint nothing and are not counted.
class RepaintCounter : public QObject
{
public:
    explicit RepaintCounter(QWidget* window) : window_(window)
    {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~RepaintCounter() override { QCoreApplication::instance()->removeEventFilter(this); }

    int passes = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::UpdateRequest && watched == window_) {
            ++request_;
        } else if (event->type() == QEvent::Paint && request_ != painted_ &&
                   window_->isAncestorOf(qobject_cast<QWidget*>(watched))) {
            painted_ = request_;
            ++passes;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget* window_;
    int request_ = 0;
    int painted_ = 0;
};

// One second of the program as it runs, the window shown and the head moving at a head
// tracker's 250 Hz: polls and repaint passes per second.
void BM_ShownWindowOneSecond(benchmark::State& state)
{
    Program program(true);
    RepaintCounter counter(program.main.get());
    QTimer head;
    std::size_t step = 0;
    QObject::connect(&head, &QTimer::timeout, [&] { program.moveHead(++step); });
    head.start(4);
    const int readsBefore = program.joystick.positionReads();
    program.main->tmAskVL()->start();
    program.main->tmZ()->start();
    QElapsedTimer elapsed;
    elapsed.start();
    for (auto _ : state) {
        QEventLoop loop;
        QTimer::singleShot(1000, &loop, &QEventLoop::quit);
        loop.exec();
    }
    const double seconds = static_cast<double>(elapsed.nsecsElapsed()) / 1e9;
    program.main->tmAskVL()->stop();
    program.main->tmZ()->stop();
    state.counters["polls_per_s"] = (program.joystick.positionReads() - readsBefore) / seconds;
    state.counters["repaints_per_s"] = counter.passes / seconds;
}
BENCHMARK(BM_ShownWindowOneSecond)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int qtArgc = 1;
    QApplication application(qtArgc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
