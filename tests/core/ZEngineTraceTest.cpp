// The engine driven as the program drives it, resting and catching up, against a plain loop
// with a poll every millisecond and a step tick every 20: every tick's ZOut, ZStep and key must
// be the same.
#include "core/IndicatorGeometry.h"
#include "core/ZEngine.h"
#include "tests/support/EveryMillisecond.h"
#include "tools/ReplayTimeline.h"
#include "tools/TraceReader.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <limits>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

using namespace vistrel;

namespace {

using trace::TracePoint;

core::Sample head(int32_t x, int32_t y, int32_t zIn)
{
    return {x, y, static_cast<uint32_t>(65535 - zIn)};
}
core::Sample centred(int32_t zIn)
{
    return head(32767, 32767, zIn);
}

// A small deterministic generator, so a failing case can be run again.
struct Lcg
{
    uint32_t state;
    uint32_t next(uint32_t bound)
    {
        state = state * 1664525u + 1013904223u;
        return (state >> 8) % bound;
    }
};

struct Trace
{
    std::string name;
    std::vector<TracePoint> points;
};

std::vector<Trace> madeUpTraces()
{
    std::vector<Trace> all;
    all.push_back({"rest: one report, then five quiet seconds", {{1, centred(40000)}}});
    all.push_back({"never a report: the record stays all zero", {}});

    Trace lean{"slow lean in and back, a report every 4 ms", {}};
    for (int64_t t = 4, i = 0; t <= 6000; t += 4, ++i) {
        const double phase = static_cast<double>(i) / 1500.0 * 3.14159265358979;
        lean.points.push_back({t, head(32767 + static_cast<int32_t>(3000 * std::sin(phase)), 36000,
                                       20000 + static_cast<int32_t>(45000 * std::sin(phase)))});
    }
    all.push_back(lean);

    Trace jitter{"fast jitter in and out of the circle, 1..4 ms apart", {}};
    Lcg random{7};
    for (int64_t t = 1; t <= 4000; t += 1 + random.next(4)) {
        jitter.points.push_back({t, head(16000 + static_cast<int32_t>(random.next(34000)),
                                         16000 + static_cast<int32_t>(random.next(34000)),
                                         static_cast<int32_t>(random.next(65536)))});
    }
    all.push_back(jitter);

    Trace unplug{"moving, then unplugged mid-lean: the last reading holds", {}};
    for (int64_t t = 3; t <= 900; t += 3) {
        unplug.points.push_back({t, centred(30000 + static_cast<int32_t>(t) * 40)});
    }
    all.push_back(unplug);

    Trace spells{"bursts between long quiet spells, reports on and off the tick", {}};
    int64_t t = 0;
    for (int burst = 0; burst < 6; ++burst) {
        t += 1 + random.next(9000);
        for (int i = 0; i < 5 + static_cast<int>(random.next(40)); ++i) {
            t += 1 + random.next(25);
            spells.points.push_back({t, centred(static_cast<int32_t>(random.next(65536)))});
        }
    }
    spells.points.push_back({t + 4000, centred(500)});
    all.push_back(spells);

    Trace repeats{"the same reading reported again and again", {}};
    for (int64_t r = 7; r <= 3000; r += 7) {
        repeats.points.push_back({r, centred(r < 1500 ? 64000 : 1000)});
    }
    all.push_back(repeats);

    // With compensation off and the head centred ZOut is the input Z: the thresholds of the
    // edge cases for the range 100..65500 are hit exactly.
    Trace edges{"hysteresis edges, each held for a while", {}};
    const int32_t levels[] = {65501, 65500, 55690, 55689, 99,  100,  9910,
                              9911,  40975, 57325, 65500, 100, 32800};
    int64_t at = 10;
    for (const int32_t zIn : levels) {
        edges.points.push_back({at, centred(zIn)});
        at += 200 + random.next(700);
    }
    all.push_back(edges);
    return all;
}

// The example and the fuzzing corpus, each as far as it reads: the replay stops at a bad line.
std::vector<Trace> storedTraces()
{
    namespace fs = std::filesystem;
    std::vector<fs::path> files{fs::path(VISTREL_SOURCE_DIR) / "tools/examples/lean.csv"};
    for (const auto& entry :
         fs::directory_iterator(fs::path(VISTREL_SOURCE_DIR) / "fuzz/corpus/trace")) {
        files.push_back(entry.path());
    }
    std::sort(files.begin() + 1, files.end());
    std::vector<Trace> all;
    for (const fs::path& file : files) {
        std::FILE* stream = std::fopen(file.c_str(), "rb");
        if (stream == nullptr) {
            ADD_FAILURE() << "cannot read " << file;
            continue;
        }
        Trace trace{file.filename().string(), {}};
        trace::TraceReader reader(stream, trace.name);
        TracePoint point;
        while (reader.next(point)) {
            trace.points.push_back(point);
        }
        std::fclose(stream);
        all.push_back(trace);
    }
    return all;
}

struct Variant
{
    int smoothing;
    int mode;
    int hysteresis;
    bool compensation;
    int radius;
    int zMin = 100;
    int zMax = 65500;
};

core::TweakSettings settingsOf(const Variant& v)
{
    core::TweakSettings s;
    s.seSmooth = v.smoothing;
    s.rgZtype = v.mode;
    s.sbHisteresis = v.hysteresis;
    s.sbRadius = v.radius;
    s.sbZmin = v.zMin;
    s.sbZmax = v.zMax;
    if (!v.compensation) {
        s.seXZk = 0;
        s.seYZk = 0;
    }
    return s;
}

struct DrivenRun
{
    std::string rows;
    int64_t polls = 0; // polls and ticks actually run: what the program would wake for
    int64_t ticks = 0;
};

// The engine as the program runs it with Z control on: the poller's timer polls every
// millisecond, or at rest looks every 100 ms; a report of the device wakes it for the poll of
// that millisecond. The step tick runs only when due. The ticks it rests through get the row
// of the tick that went to rest: nothing sent, nothing changed.
DrivenRun driveAsTheProgram(const core::TweakSettings& settings,
                            const std::vector<TracePoint>& points, int64_t endMs)
{
    constexpr int64_t kNever = std::numeric_limits<int64_t>::max();
    core::ZEngine engine(settings);
    engine.setSwitch(0, true);
    DrivenRun run;
    core::Sample current;
    std::size_t next = 0;
    int64_t nextPoll = core::kPollMs;
    int64_t restedAt = 0;
    core::TickResult rested;
    const auto rowsOfRestingTicks = [&](int64_t beforeMs) {
        for (int64_t t = restedAt + core::kStepTickMs; t < beforeMs; t += core::kStepTickMs) {
            trace::appendTickRow(run.rows, t, rested.zOut, rested.zStep, core::StepKey::None);
        }
    };
    for (;;) {
        const int64_t report = next < points.size() ? points[next].tMs : kNever;
        if (engine.pollerResting() && report < nextPoll) {
            engine.wakePoller();
            nextPoll = report;
        }
        const int64_t tick = engine.stepResting() ? kNever : engine.nextStepTickMs();
        const int64_t t = std::min(nextPoll, tick);
        if (t > endMs) {
            break;
        }
        // A poll comes before the tick of its millisecond.
        if (nextPoll <= tick) {
            while (next < points.size() && points[next].tMs <= t) {
                current = points[next++].sample;
            }
            // Between reports the device is quiet: it speaks only with its next one.
            const core::PollResult poll = engine.poll(t, current, true);
            ++run.polls;
            if (poll.stepWoken) {
                rowsOfRestingTicks(engine.nextStepTickMs());
            }
            nextPoll = t + engine.pollIntervalMs();
        } else {
            const core::TickResult result = engine.tick(t, false);
            ++run.ticks;
            trace::appendTickRow(run.rows, t, result.zOut, result.zStep, result.key);
            if (result.resting) {
                restedAt = t;
                rested = result;
            }
        }
    }
    if (engine.stepResting()) {
        rowsOfRestingTicks(endMs + 1);
    }
    return run;
}

// Reports of a head leaning in and out, `everyMs` apart: with `jitter` each comes up to that
// many milliseconds late; now and then a burst of reports in one millisecond, and pauses where
// the head holds still.
Trace reportsEvery(int64_t everyMs, int64_t jitter, bool bursts, bool pauses, uint32_t seed)
{
    Trace trace{"a report every " + std::to_string(everyMs) + " ms, jitter " +
                    std::to_string(jitter) + (bursts ? ", bursts" : "") +
                    (pauses ? ", pauses" : ""),
                {}};
    Lcg random{seed};
    int64_t t = 1 + random.next(static_cast<uint32_t>(everyMs));
    for (int i = 0; t <= 5000; ++i) {
        const double phase = static_cast<double>(t) / 700.0;
        const core::Sample sample = head(32767 + static_cast<int32_t>(9000 * std::sin(phase * 1.3)),
                                         32767 + static_cast<int32_t>(6000 * std::cos(phase)),
                                         30000 + static_cast<int32_t>(30000 * std::sin(phase)) +
                                             static_cast<int32_t>(random.next(2000)));
        trace.points.push_back({t, sample});
        if (bursts && random.next(5) == 0) {
            for (uint32_t extra = 1 + random.next(3); extra > 0; --extra) {
                trace.points.push_back(
                    {t, head(sample.rawX, sample.rawY, static_cast<int32_t>(random.next(65536)))});
            }
        }
        t += everyMs;
        if (jitter > 0) {
            t += random.next(static_cast<uint32_t>(jitter) + 1);
        }
        if (pauses && random.next(150) == 0) {
            t += 100 + random.next(1500);
        }
    }
    return trace;
}

std::vector<Trace> reportTraces()
{
    std::vector<Trace> all;
    uint32_t seed = 11;
    for (const int64_t every : {1, 2, 4, 8}) {
        all.push_back(reportsEvery(every, 0, false, false, ++seed));
        all.push_back(reportsEvery(every, every, true, true, ++seed));
    }
    all.push_back(reportsEvery(4, 3, false, true, ++seed));
    all.push_back(reportsEvery(1, 0, true, false, ++seed));
    return all;
}

// Which runs first when a report and a due step tick fall in one millisecond.
enum class SameMillisecond
{
    ReportFirst,
    TickFirst,
};

struct WatchedRun
{
    std::string rows;
    // The reports as the 1 ms program would have read them: one that came after the tick of
    // its millisecond is read by the next millisecond's poll.
    std::vector<TracePoint> asPolled;
    int64_t calls = 0; // what the program would wake for
    int64_t reports = 0;
    int64_t ticks = 0;
    int64_t keys = 0;
};

// The engine as the program drives a device that tells when it speaks, with Z control on: one
// read at the start, then a call for each report and one for each millisecond nextDueMs() names,
// nothing else. The ticks it never runs get their rows from a copy of the engine caught up to
// them.
WatchedRun driveAsTheWatchedDevice(const core::TweakSettings& settings,
                                   const std::vector<TracePoint>& points, int64_t endMs,
                                   SameMillisecond order)
{
    constexpr int64_t kNever = std::numeric_limits<int64_t>::max();
    core::ZEngine engine(settings);
    engine.setSwitch(0, true);
    WatchedRun run;
    run.asPolled = points;
    int64_t rowMs = 0;
    const auto rowsOfTicksNotRun = [&](int64_t beforeMs) {
        for (int64_t t = rowMs + core::kStepTickMs; t < beforeMs; t += core::kStepTickMs) {
            core::ZEngine ahead = engine;
            ahead.catchUp(t);
            trace::appendTickRow(run.rows, t, ahead.zOut(), ahead.zStep(), core::StepKey::None);
            rowMs = t;
        }
    };
    std::size_t next = 0;
    core::Sample first;
    while (next < points.size() && points[next].tMs <= 1) {
        first = points[next++].sample;
    }
    engine.report(1, first);
    ++run.calls;
    int64_t tickedMs = -1;
    for (;;) {
        const int64_t report = next < points.size() ? points[next].tMs : kNever;
        const int64_t due = engine.nextDueMs().value_or(kNever);
        if (std::min(report, due) > endMs) {
            break;
        }
        ++run.calls;
        if (due < report || (due == report && order == SameMillisecond::TickFirst)) {
            rowsOfTicksNotRun(due);
            engine.catchUp(due);
            const core::TickResult result = engine.tick(due, false);
            ++run.ticks;
            run.keys += result.key != core::StepKey::None ? 1 : 0;
            trace::appendTickRow(run.rows, due, result.zOut, result.zStep, result.key);
            rowMs = due;
            tickedMs = due;
        } else {
            rowsOfTicksNotRun(report);
            engine.report(report, points[next].sample);
            ++run.reports;
            if (report == tickedMs) {
                ++run.asPolled[next].tMs;
            }
            ++next;
        }
    }
    rowsOfTicksNotRun(endMs + 1);
    return run;
}

std::string firstDifference(const std::string& expected, const std::string& actual)
{
    std::istringstream e(expected);
    std::istringstream a(actual);
    std::string le;
    std::string la;
    for (int line = 1;; ++line) {
        const bool moreE = static_cast<bool>(std::getline(e, le));
        const bool moreA = static_cast<bool>(std::getline(a, la));
        if (!moreE && !moreA) {
            return "none";
        }
        if (le != la || moreE != moreA) {
            std::string difference = "row " + std::to_string(line);
            difference += ": 1 ms poll \"" + le + "\", engine \"";
            difference += la + "\"";
            return difference;
        }
    }
}

std::string describe(const Variant& v, std::optional<int64_t> until)
{
    return "smoothing " + std::to_string(v.smoothing) + ", mode index " + std::to_string(v.mode) +
           ", hysteresis " + std::to_string(v.hysteresis) + ", compensation " +
           std::to_string(v.compensation) + ", radius " + std::to_string(v.radius) + ", range " +
           std::to_string(v.zMin) + ".." + std::to_string(v.zMax) + ", until " +
           std::to_string(until.value_or(-1));
}

void expectEveryTickAlike(const std::vector<Trace>& traces, const std::vector<Variant>& variants,
                          const std::vector<std::optional<int64_t>>& untils)
{
    // A trace reaching weeks ahead is compared over its first hour and a bit.
    constexpr int64_t kLongestMs = 5'000'000;
    for (const Trace& trace : traces) {
        const int64_t lastMs = trace.points.empty() ? 0 : trace.points.back().tMs;
        for (const Variant& v : variants) {
            for (const std::optional<int64_t>& until : untils) {
                const core::TweakSettings settings = settingsOf(v);
                const int64_t end = std::min(trace::replayEndMs(until, lastMs), kLongestMs);
                ASSERT_EQ(firstDifference(
                              vistrel::testing::pollEveryMillisecond(settings, trace.points, end),
                              driveAsTheProgram(settings, trace.points, end).rows),
                          "none")
                    << trace.name << "; " << describe(v, until);
            }
        }
    }
}

void expectWatchedAlike(const std::vector<Trace>& traces, const std::vector<Variant>& variants)
{
    constexpr int64_t kLongestMs = 5'000'000;
    for (const Trace& trace : traces) {
        const int64_t lastMs = trace.points.empty() ? 0 : trace.points.back().tMs;
        const int64_t end = std::min(trace::replayEndMs(std::nullopt, lastMs), kLongestMs);
        for (const Variant& v : variants) {
            const core::TweakSettings settings = settingsOf(v);
            for (const SameMillisecond order :
                 {SameMillisecond::ReportFirst, SameMillisecond::TickFirst}) {
                const WatchedRun run = driveAsTheWatchedDevice(settings, trace.points, end, order);
                const std::string where =
                    trace.name + "; " + describe(v, std::nullopt) +
                    (order == SameMillisecond::TickFirst ? "; tick first" : "; report first");
                ASSERT_EQ(firstDifference(
                              vistrel::testing::pollEveryMillisecond(settings, run.asPolled, end),
                              run.rows),
                          "none")
                    << where;
                // Woken only by the device and by keys to send: never for a tick that sends
                // nothing, never to poll.
                ASSERT_EQ(run.ticks, run.keys) << where;
                ASSERT_EQ(run.calls, 1 + run.reports + run.ticks) << where;
            }
        }
    }
}

} // namespace

TEST(ZEngineDriven, EveryTickOfMadeUpTracesEqualsAPollEveryMillisecond)
{
    std::vector<Variant> variants;
    for (const int smoothing : {1, 2, 5, 16, 63, 64}) {
        for (const int mode : {0, 1}) {
            for (const int hysteresis : {0, 15, 100}) {
                variants.push_back({smoothing, mode, hysteresis, false, 141});
            }
            variants.push_back({smoothing, mode, 15, true, 141});
            variants.push_back({smoothing, mode, 15, true, 30});
        }
    }
    expectEveryTickAlike(madeUpTraces(), variants, {std::nullopt, 6007});
}

// The defaults; mode "3" over a narrow range, keys flowing; mode "13" smoothed over the whole
// ring.
TEST(ZEngineDriven, EveryTickOfStoredTracesEqualsAPollEveryMillisecond)
{
    const std::vector<Variant> variants{
        {1, 1, 15, true, 141},
        {1, 0, 10, true, 141, 44000, 52000},
        {64, 1, 5, true, 70, 30000, 60000},
    };
    expectEveryTickAlike(storedTraces(), variants, {std::nullopt});
}

// The point of it: at rest the chain runs a few times a second, not a thousand.
TEST(ZEngineDriven, RestsWhileNothingHappens)
{
    core::TweakSettings settings;
    settings.rgZtype = 0;
    const DrivenRun run = driveAsTheProgram(settings, {{1, centred(34000)}}, 60000);
    // The ring fills within 64 polls; then one look every 100 ms.
    EXPECT_LE(run.polls, 64 + 60000 / core::kRestingLookMs);
    // The controller walks down from 0 while ZOut ramps up, comes back, and then rests.
    EXPECT_LE(run.ticks, 30);
    EXPECT_EQ(std::count(run.rows.begin(), run.rows.end(), '\n'), 3000);
}

// A device that tells when it speaks: the engine is called for its reports and for the keys
// to send, and every tick still equals the 1 ms loop, whatever the reports' spacing, bursts
// in one millisecond, and reports racing a tick of their millisecond.
TEST(ZEngineDriven, ReportDrivenEqualsAPollEveryMillisecond)
{
    std::vector<Variant> variants;
    for (const int smoothing : {1, 5, 16, 64}) {
        for (const int mode : {0, 1}) {
            variants.push_back({smoothing, mode, 15, false, 141});
            variants.push_back({smoothing, mode, 0, true, 141, 20000, 50000});
            variants.push_back({smoothing, mode, 15, true, 30});
        }
    }
    std::vector<Trace> traces = reportTraces();
    for (Trace& trace : madeUpTraces()) {
        traces.push_back(std::move(trace));
    }
    expectWatchedAlike(traces, variants);
}

TEST(ZEngineDriven, ReportDrivenOnStoredTracesEqualsAPollEveryMillisecond)
{
    const std::vector<Variant> variants{
        {1, 1, 15, true, 141},
        {1, 0, 10, true, 141, 44000, 52000},
        {64, 1, 5, true, 70, 30000, 60000},
    };
    expectWatchedAlike(storedTraces(), variants);
}

// With Z control off nothing but the reports wakes the program.
TEST(ZEngineDriven, ReportDrivenWithZControlOffWakesForNothingElse)
{
    core::TweakSettings settings;
    settings.sbZmin = 100;
    settings.sbZmax = 65500;
    core::ZEngine engine(settings);
    engine.setSwitch(0, false);
    for (int64_t t = 1; t < 400; t += 4) {
        engine.report(t, centred(static_cast<int32_t>(t * 150)));
        EXPECT_FALSE(engine.nextDueMs().has_value()) << t;
    }
    // Switched on much later, the first key goes out on the first tick from then on, not at
    // once for a tick that came due while the switch was off.
    engine.setSwitch(5003, true);
    EXPECT_EQ(engine.nextDueMs(), std::optional<int64_t>(5020));
}
