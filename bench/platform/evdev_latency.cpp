// The watch of a real head tracker's event node, measured on an emulated kernel input
// device through SDL's Linux backend: the delay from a report written to the node to the
// changed value in the joystick service, polled every millisecond from the event loop as
// the program polls it; once after a rest (the watch must wake the poller) and while the
// head moves; and how often the node is read while the head rests.
// Prints "result KEY VALUE" lines. Re-runs itself with the preloads the devices need.
#include "EvdevBed.h"
#include "platform/Joystick.h"

#include <QCoreApplication>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using vistrel::testing::EvdevBed;

constexpr int kBaseZ = 1000;

struct Stats
{
    double median = 0;
    double max = 0;
};

Stats stats(std::vector<double> ms)
{
    if (ms.empty()) {
        return {};
    }
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], ms.back()};
}

} // namespace

int main(int argc, char** argv)
{
    if (EvdevBed::unavailable().find("preload") != std::string::npos &&
        std::getenv("VISTREL_BENCH_EVDEV_RERUN") == nullptr) {
        setenv("LD_PRELOAD", EvdevBed::preload().c_str(), 1);
        setenv("VISTREL_BENCH_EVDEV_RERUN", "1", 1);
        execv("/proc/self/exe", argv);
    }
    if (const std::string why = EvdevBed::unavailable(); !why.empty()) {
        std::fprintf(stderr, "emulated input devices unavailable: %s\n", why.c_str());
        return 77;
    }
    int restSamples = 40, movingSamples = 500;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--rest") == 0) {
            restSamples = std::atoi(argv[i + 1]);
        } else if (std::strcmp(argv[i], "--moving") == 0) {
            movingSamples = std::atoi(argv[i + 1]);
        }
    }

    vistrel::platform::prepareJoystickProcess();
    QCoreApplication app(argc, argv);
    EvdevBed bed;
    const int node = bed.plug();
    bed.move(node, 30000, 30000, 30000);
    auto joystick = vistrel::platform::createJoystick();

    // The writer stamps each report before writing it; the poller takes the stamps of all
    // reports up to the one it sees.
    const int total = restSamples + movingSamples;
    std::vector<Clock::time_point> written(static_cast<std::size_t>(total));
    std::vector<double> delayMs(static_cast<std::size_t>(total), -1.0);
    std::atomic<int> lastWritten{-1};
    std::atomic<int> lastSeen{-1};
    std::atomic<unsigned long> restReads{0};
    std::atomic<long> restMs{0};

    QTimer poller;
    poller.setTimerType(Qt::PreciseTimer);
    QObject::connect(&poller, &QTimer::timeout, [&] {
        vistrel::platform::JoyInfo info;
        if (!joystick->readPosition(0, info)) {
            return;
        }
        const int report = static_cast<int>(info.wZpos) - kBaseZ;
        const auto now = Clock::now();
        for (int i = lastSeen + 1; i <= std::min(report, lastWritten.load()); ++i) {
            delayMs[static_cast<std::size_t>(i)] = std::chrono::duration<double, std::milli>(
                                                       now - written[static_cast<std::size_t>(i)])
                                                       .count();
            lastSeen = i;
        }
    });
    poller.start(1);

    std::thread writer([&] {
        std::mt19937 random(42);
        std::this_thread::sleep_for(300ms); // opened and settled
        // At rest: how often the node is read, then one report after each rest.
        const auto before = bed.reads(node).calls;
        const auto start = Clock::now();
        std::this_thread::sleep_for(2s);
        restReads = bed.reads(node).calls - before;
        restMs =
            std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
        for (int i = 0; i < total; ++i) {
            if (i < restSamples) {
                std::this_thread::sleep_for(std::chrono::milliseconds(120 + random() % 100));
            } else {
                std::this_thread::sleep_for(4ms); // a 250 Hz head tracker
            }
            written[static_cast<std::size_t>(i)] = Clock::now();
            lastWritten = i;
            // SDL passes an axis on only after a first move of more than 1/80 of its range.
            bed.move(node, 30000, 30000, i == 0 ? kBaseZ : kBaseZ + i);
        }
        const auto deadline = Clock::now() + 5s;
        while (lastSeen < total - 1 && Clock::now() < deadline) {
            std::this_thread::sleep_for(10ms);
        }
        QMetaObject::invokeMethod(
            &app, [&app] { app.quit(); }, Qt::QueuedConnection);
    });
    app.exec();
    writer.join();

    const std::vector<double> rest(delayMs.begin() + 1, delayMs.begin() + restSamples);
    const std::vector<double> moving(delayMs.begin() + restSamples, delayMs.end());
    const int missing = static_cast<int>(std::count(delayMs.begin(), delayMs.end(), -1.0));
    const Stats r = stats(rest), m = stats(moving);
    std::printf("result evdev_rest_reads_per_s %.1f\n",
                restMs > 0 ? 1000.0 * static_cast<double>(restReads) / static_cast<double>(restMs)
                           : 0.0);
    std::printf("result evdev_after_rest_median_ms %.2f\n", r.median);
    std::printf("result evdev_after_rest_max_ms %.2f\n", r.max);
    std::printf("result evdev_moving_median_ms %.2f\n", m.median);
    std::printf("result evdev_moving_max_ms %.2f\n", m.max);
    std::printf("result evdev_reports_unseen %d\n", missing);
    std::printf("result evdev_reports %d\n", total);
    return 0;
}
