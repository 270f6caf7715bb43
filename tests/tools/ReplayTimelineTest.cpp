#include "tools/ReplayTimeline.h"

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
