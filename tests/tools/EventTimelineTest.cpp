// The chain run only when something happens against the plain replay with a poll every
// millisecond: every controller tick's ZOut, ZStep and key must be the same.
#include "tests/tools/EventTimeline.h"

#include "tools/ReplayTimeline.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

using namespace vistrel;
using namespace vistrel::trace;

namespace {

struct Timed
{
    int64_t tMs;
    core::Sample sample;
};

// The third field holds Z inverted, so the traces can be written in input Z: zIn 40000 is stored
// as 25535.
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
        // Unsigned arithmetic wraps at 32 bits by definition, so the sequence is the same on each
        // platform. The shift drops the low bits, which repeat soonest in such a generator. The
        // bound must not be 0; next(4) gives 0 to 3.
        state = state * 1664525u + 1013904223u;
        return (state >> 8) % bound;
    }
};

struct Trace
{
    const char* name;
    std::vector<Timed> points;
};

std::vector<Trace> traces()
{
    std::vector<Trace> all;
    all.push_back({"rest: one report, then five quiet seconds", {{1, centred(40000)}}});
    // With no points add() is never called, so finish() alone drives both timelines from their
    // initial sample.
    all.push_back({"never a report: the record stays all zero", {}});

    Trace lean{"slow lean in and back, a report every 4 ms", {}};
    // i runs from 0 to 1499, so the phase covers half a sine wave: Z climbs from 20000 to 65000 at
    // t = 3004 and sinks back.
    for (int64_t t = 4, i = 0; t <= 6000; t += 4, ++i) {
        const double phase = static_cast<double>(i) / 1500.0 * 3.14159265358979;
        lean.points.push_back({t, head(32767 + static_cast<int32_t>(3000 * std::sin(phase)), 36000,
                                       20000 + static_cast<int32_t>(45000 * std::sin(phase)))});
    }
    all.push_back(lean);

    Trace jitter{"fast jitter in and out of the circle, 1..4 ms apart", {}};
    // The later traces draw from this same generator, so one draw more or less here changes the
    // spells and edges traces as well.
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
        // The limit is drawn again before each report, which gives a burst between 5 and 44
        // reports.
        for (int i = 0; i < 5 + static_cast<int>(random.next(40)); ++i) {
            t += 1 + random.next(25);
            spells.points.push_back({t, centred(static_cast<int32_t>(random.next(65536)))});
        }
    }
    // One more report after four quiet seconds makes both the poller and the controller catch up
    // on a long gap.
    spells.points.push_back({t + 4000, centred(500)});
    all.push_back(spells);

    Trace repeats{"the same reading reported again and again", {}};
    // The reading changes once, between t = 1498 and t = 1505. Each equal report still ends the
    // poller's rest in add(), which must not alter a row.
    for (int64_t r = 7; r <= 3000; r += 7) {
        repeats.points.push_back({r, centred(r < 1500 ? 64000 : 1000)});
    }
    all.push_back(repeats);

    // With compensation off and the head centred ZOut is the input Z: the thresholds of the
    // edge cases for the range 100..65500 are hit exactly.
    Trace edges{"hysteresis edges, each held for a while", {}};
    // The range is 65400 wide and 15 percent of that is 9810, so 100 + 9810 = 9910 and 65500 -
    // 9810 = 55690 are the edges for hysteresis 15. Their neighbours 9911 and 55689, like 99 and
    // 65501 at the ends of the range, lie one count across.
    const int32_t levels[] = {65501, 65500, 55690, 55689, 99,  100,  9910,
                              9911,  40975, 57325, 65500, 100, 32800};
    int64_t at = 10;
    for (const int32_t zIn : levels) {
        edges.points.push_back({at, centred(zIn)});
        // Each level is held for 200 to 899 ms, which is at least ten controller ticks of 20 ms.
        at += 200 + random.next(700);
    }
    all.push_back(edges);
    return all;
}

struct Variant
{
    int smoothing;
    int mode;
    int hysteresis;
    bool compensation;
    int radius;
};

core::TweakSettings settingsOf(const Variant& v)
{
    core::TweakSettings s;
    s.seSmooth = v.smoothing;
    s.rgZtype = v.mode;
    s.sbHisteresis = v.hysteresis;
    s.sbRadius = v.radius;
    // Compensation is switched off by zeroing both factors; otherwise they keep the defaults of
    // TweakSettings.
    if (!v.compensation) {
        s.seXZk = 0;
        s.seYZk = 0;
    }
    return s;
}

// Gives the first differing row as text, so a failure prints one pair of rows and not two whole
// replays. Rows count from 1.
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
        // The flags are compared besides the text because an exhausted stream leaves an empty
        // string, which would otherwise match an empty extra row.
        if (le != la || moreE != moreA) {
            return "row " + std::to_string(line) + ": 1 ms poll \"" + le + "\", event-driven \"" +
                   la + "\"";
        }
    }
}

} // namespace

// Feeds both timelines the same reports for 8 traces, 60 settings and 2 end times, 960 comparisons
// in all. The plain replay is the reference, so a change to the resting rules of EventTimeline
// that shifts a single tick shows up here.
TEST(EventTimeline, EveryTickEqualsThePlainOneMillisecondReplay)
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
    for (const Trace& trace : traces()) {
        for (const Variant& v : variants) {
            // Once without a set end and once ending at 6007 ms, which is off the 20 ms grid: the
            // last tick that fits is the one at 6000.
            for (const std::optional<int64_t> until :
                 {std::optional<int64_t>{}, std::optional<int64_t>{6007}}) {
                const core::TweakSettings settings = settingsOf(v);
                CsvRows plainRows;
                ReplayTimeline plain(settings, until, plainRows);
                EventTimeline events(settings, until);
                for (const Timed& p : trace.points) {
                    plain.add(p.tMs, p.sample);
                    events.add(p.tMs, p.sample);
                }
                plain.finish();
                events.finish();
                ASSERT_EQ(firstDifference(plainRows.rows(), events.rows()), "none")
                    << trace.name << "; smoothing " << v.smoothing << ", mode index " << v.mode
                    << ", hysteresis " << v.hysteresis << ", compensation " << v.compensation
                    << ", radius " << v.radius << ", until " << until.value_or(-1);
            }
        }
    }
}

// The point of it: at rest the chain is run a few times a second, not a thousand.
TEST(EventTimeline, RestsWhileNothingHappens)
{
    core::TweakSettings settings;
    settings.rgZtype = 0;
    EventTimeline events(settings, 60000);
    events.add(1, centred(34000)); // mid-range of the start-up output range: no step due
    // Needed before rows() is read: the ticks of the final rest are written only when finish()
    // wakes the controller.
    events.finish();
    // The ring fills within 64 polls; then one look every 100 ms.
    EXPECT_LE(events.polls(), 64 + 60000 / EventTimeline::kLookMs);
    // The controller walks down from 0 while ZOut ramps up, comes back, and then rests.
    EXPECT_LE(events.ticks(), 30);
    // 60000 ms / 20 ms = 3000 rows, although at most 30 ticks were run; wakeController() fills in
    // the others. It is called with end + 1, so the tick due exactly at 60000 has its row too.
    EXPECT_EQ(std::count(events.rows().begin(), events.rows().end(), '\n'), 3000);
}
