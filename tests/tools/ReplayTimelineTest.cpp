#include "tools/ReplayTimeline.h"

#include "core/IndicatorGeometry.h"
#include "tests/support/EveryMillisecond.h"

#include <gtest/gtest.h>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

using namespace vistrel;
using namespace vistrel::trace;

namespace {

// No compensation, so ZOut is the input Z at smoothing 1; mode "3" over 100..65500.
core::TweakSettings plainSettings(int smoothing = 1)
{
    core::TweakSettings s;
    s.seXZk = 0;
    s.seYZk = 0;
    s.seSmooth = smoothing;
    s.rgZtype = static_cast<int>(core::ZMode::Three);
    return s;
}

// A centred head with the given input Z, or the head far outside the circle.
core::Sample centred(int32_t zIn)
{
    return {32767, 32767, static_cast<uint32_t>(65535 - zIn)};
}
constexpr core::Sample kOutside{0, 0, 0};

struct Timed
{
    int64_t tMs;
    core::Sample sample;
};

std::string replay(const core::TweakSettings& settings, std::optional<int64_t> until,
                   const std::vector<Timed>& trace)
{
    CsvRows rows;
    ReplayTimeline timeline(settings, until, rows);
    for (const Timed& t : trace) {
        timeline.add(t.tMs, t.sample);
    }
    timeline.finish();
    return rows.rows();
}

} // namespace

TEST(ReplayTimeline, PollsAndTicksOnTheClock)
{
    const struct
    {
        const char* what;
        std::optional<int64_t> until;
        std::vector<Timed> trace;
        std::string rows;
    } cases[] = {
        {"no samples: nothing to replay", std::nullopt, {}, ""},
        {"a sample at 0 alone ends the replay at 0", std::nullopt, {{0, centred(65535)}}, ""},
        {"the end rounds up to a tick",
         std::nullopt,
         {{0, centred(65535)}, {21, centred(65535)}},
         "20,65535,1,F11\n40,65535,2,F11\n"},
        {"before the first sample the record is zero: outside, ZOut stays 0",
         std::nullopt,
         {{25, centred(30000)}},
         "20,0,-1,F12\n40,30000,0,F11\n"},
        {"a sample at a tick's millisecond is polled before the tick",
         std::nullopt,
         {{0, centred(1000)}, {20, centred(65535)}},
         "20,65535,1,F11\n"},
        {"of equal times the last line wins",
         std::nullopt,
         {{20, centred(65535)}, {20, centred(1000)}},
         "20,1000,0,-\n"},
        {"a sample one millisecond after the tick misses it",
         std::nullopt,
         {{0, centred(1000)}, {21, centred(65535)}},
         "20,1000,0,-\n40,65535,1,F11\n"},
        {"outside the circle ZOut keeps its last value",
         std::nullopt,
         {{0, centred(50000)}, {30, kOutside}, {40, kOutside}},
         "20,50000,0,-\n40,50000,0,-\n"},
        {"until beyond the trace holds the last sample",
         60,
         {{0, centred(65535)}},
         "20,65535,1,F11\n40,65535,2,F11\n60,65535,3,F11\n"},
        {"until before the end cuts the replay",
         20,
         {{0, centred(65535)}, {30, centred(1000)}, {90, centred(1000)}},
         "20,65535,1,F11\n"},
        {"until 0 ticks never", 0, {{0, centred(65535)}}, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(replay(plainSettings(), c.until, c.trace), c.rows) << c.what;
    }
}

TEST(ReplayTimeline, SmoothingLevelIsTheSettingFromTheFirstPoll)
{
    // Level 2: poll 20 averages the 1000 of poll 19 with the new 3000.
    EXPECT_EQ(replay(plainSettings(2), std::nullopt, {{0, centred(1000)}, {20, centred(3000)}}),
              "20,2000,0,-\n");
    // A fresh level-64 ring still ramps up: 40 polls of 6400 give 4000.
    EXPECT_EQ(replay(plainSettings(64), 40, {{0, centred(6400)}}), "20,2000,0,-\n40,4000,0,-\n");
}

TEST(ReplayTimeline, WholeRoadOfALeanInModeThree)
{
    // Lean in from 10 ms to 200 ms: six F11 up to +6, rest, then six F12 back to 0.
    std::istringstream rows(replay(
        plainSettings(), 300, {{0, centred(40000)}, {10, centred(65535)}, {200, centred(40000)}}));
    std::string line;
    std::string keys;
    while (std::getline(rows, line)) {
        keys += line.substr(line.rfind(',') + 1) + " ";
    }
    EXPECT_EQ(keys, "F11 F11 F11 F11 F11 F11 - - - F12 F12 F12 F12 F12 F12 ");
}

namespace {

// Counts what reaches the sink, holds as they come.
struct Counting : TimelineSink
{
    void poll(const PollRecord&) override { ++polls; }
    void tick(const TickRecord& record) override
    {
        ++ticks;
        lastTickMs = record.tMs;
    }
    void hold(const HoldRecord& record) override
    {
        ++holds;
        heldMs += record.toMs - record.fromMs + 1;
        lastTickMs = record.toMs / ReplayTimeline::kTickMs * ReplayTimeline::kTickMs;
    }
    int64_t polls = 0;
    int64_t ticks = 0;
    int64_t holds = 0;
    int64_t heldMs = 0;
    int64_t lastTickMs = 0;
};

} // namespace

// Quiet stretches (the head still, or outside the circle) are held, not polled: every row must
// still be the one a poll every millisecond gives, whatever the smoothing left in its ring.
TEST(ReplayTimeline, HeldStretchesGiveTheRowsOfEveryPoll)
{
    const std::vector<Timed> trace{{1, centred(40000)},    {3000, centred(60000)},
                                   {3001, kOutside},       {4990, centred(10000)},
                                   {5003, centred(10000)}, {7000, {40000, 30000, 20000}}};
    for (const int smoothing : {1, 7, 64}) {
        for (const core::ZMode mode : {core::ZMode::Three, core::ZMode::Thirteen}) {
            for (const int hysteresis : {0, 15}) {
                core::TweakSettings s = plainSettings(smoothing);
                s.seXZk = 40; // compensation off the centre
                s.rgZtype = static_cast<int>(mode);
                s.sbHisteresis = hysteresis;
                for (const int64_t end : {9000, 4999, 3017}) {
                    ASSERT_EQ(replay(s, end, trace),
                              vistrel::testing::pollEveryMillisecond(s, trace, end))
                        << "smoothing " << smoothing << ", mode " << static_cast<int>(mode)
                        << ", hysteresis " << hysteresis << ", until " << end;
                }
            }
        }
    }
}

// Two samples 49 days apart (a clock that jumped): a handful of polls, then one hold.
TEST(ReplayTimeline, AGapOfWeeksCostsAFewPolls)
{
    constexpr int64_t kGap = int64_t{49} * 24 * 3600 * 1000;
    Counting sink;
    ReplayTimeline timeline(plainSettings(64), std::nullopt, sink);
    timeline.add(0, centred(30000));
    timeline.add(kGap, centred(30000));
    timeline.finish();
    EXPECT_LT(sink.polls, 1000);
    EXPECT_EQ(sink.holds, 1);
    EXPECT_EQ(sink.polls + sink.heldMs, kGap);
    EXPECT_EQ(sink.lastTickMs, kGap);
    EXPECT_EQ(timeline.lastPolledMs(), kGap);
}
