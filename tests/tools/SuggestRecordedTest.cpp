// A lean recorded from an SDL virtual joystick, polled as the recorder polls a real one, then
// read by suggest; its values replayed keep the rest quiet and reach both ends.
#include "platform/Joystick.h"
#include "platform/sdl/VirtualJoystick.h"
#include "tests/support/TempDir.h"
#include "tools/Record.h"
#include "tools/Replay.h"
#include "tools/ReplayOptions.h"
#include "tools/Suggest.h"

#include <algorithm>
#include <climits>
#include <csignal>
#include <cstdio>
#include <gtest/gtest.h>
#include <memory>
#include <sstream>
#include <string>

namespace vistrel::trace {
namespace {

using platform::sdl::VirtualJoystick;
using platform::sdl::VirtualJoystickSetup;

// Moves a reading of 0..65535 to the signed range of an SDL axis: 0 becomes -32768, 32767 becomes
// -1 and 65535 becomes 32767. Readings outside that range would not survive the cast.
std::int16_t sdlAxis(int reading)
{
    return static_cast<std::int16_t>(reading - 32768);
}

// Input Z of each part, by poll: the script advances with each poll, so a slow machine only
// stretches it.
int inputZAtPoll(int poll)
{
    // The ramps meet the levels on both sides without a jump. Poll 2650 is halfway in: 40000 +
    // 15000 * 150 / 300 = 47500. Poll 5100 is halfway back: 55000 - 28000 * 300 / 600 = 41000.
    constexpr int rest = 40000, in = 55000, back = 27000;
    if (poll < 2500) {
        return rest;
    }
    if (poll < 2800) {
        return rest + (in - rest) * (poll - 2500) / 300;
    }
    if (poll < 4800) {
        return in;
    }
    if (poll < 5400) {
        return in + (back - in) * (poll - 4800) / 600;
    }
    if (poll < 7400) {
        return back;
    }
    return rest;
}

struct Tick
{
    std::int64_t tMs;
    int zStep;
    bool key;
};

TEST(SuggestRecorded, ValuesFromARecordedLeanReplayQuietAtRestAndToBothEnds)
{
    const TempDir dir;
    const auto joystick = platform::sdl::createVirtualOnlyJoystick();
    std::uint32_t seed = 7;
    const auto jitter = [&](int amount) {
        // Unsigned arithmetic wraps by definition, and the fixed seed gives the same sequence in
        // each run. The shift drops the low bits, which repeat soonest in such a generator. With
        // amount 200 the remainder is 0..400, so the result is -200..200.
        seed = seed * 1664525u + 1013904223u;
        return static_cast<int>((seed >> 8) % (2u * amount + 1)) - amount;
    };
    int polls = 0;
    VirtualJoystickSetup setup;
    setup.vendor = 0x0965;
    setup.product = 0x0054;
    setup.onUpdate = [&](VirtualJoystick& device) {
        ++polls;
        device.setAxis(0, sdlAxis(32767 + jitter(200)));
        device.setAxis(1, sdlAxis(32767 + jitter(200)));
        // Raw Z runs against input Z: the rest at 40000 goes out as 25535 before jitter.
        device.setAxis(2, sdlAxis(65535 - (inputZAtPoll(polls) + jitter(150))));
        // Reached 1000 polls after the return to rest. The signal ends the recording, which would
        // otherwise have no end of its own here; the equality raises it once.
        if (polls == 8400) {
            std::raise(SIGINT);
        }
    };
    VirtualJoystick stick(setup);
    const std::string trace = (dir.path() / "lean.csv").string();
    RecordOptions recording;
    recording.out = trace;
    ASSERT_EQ(recordTrace(*joystick, recording, stderr), 0);

    std::string error;
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(trace.c_str(), "rb"),
                                                         std::fclose);
    const auto lean = readLeanTrace(file.get(), trace, std::nullopt, error);
    ASSERT_TRUE(lean) << error;
    const SuggestReport report = suggestFor(*lean, core::TweakSettings{});
    ASSERT_TRUE(report.values) << report.problem;
    const Suggestion& v = *report.values;

    // The parts by the recorded times: the head leaves the rest, holds each lean.
    const auto firstAt = [&](auto near) {
        for (const TracePoint& p : lean->points) {
            if (near(core::inputZ(p.sample.wZpos))) {
                return p.tMs;
            }
        }
        return std::int64_t{-1};
    };
    const std::int64_t startMs = lean->points.front().tMs;
    // The thresholds keep clear of the jitter of 150: the rest stays below 41000, the held lean in
    // above 54500 and the held lean back below 27500.
    const std::int64_t leftMs = firstAt([](int z) { return z > 41000; });
    const std::int64_t inMs = firstAt([](int z) { return z > 54500; });
    const std::int64_t backMs = firstAt([](int z) { return z < 27500; });
    // Leaves more than 1000 ms of rest to judge after the 500 ms of settling, and also catches the
    // -1 of a lean that was not found.
    ASSERT_GT(leftMs, startMs + 1500);

    const auto replayOptions = parseReplayOptions(
        {"--mode", "13", "--zmin", std::to_string(v.zMin), "--zmax", std::to_string(v.zMax),
         "--radius", std::to_string(v.radius), "--hysteresis", std::to_string(v.hysteresis),
         "--smooth", std::to_string(v.smooth), trace},
        error);
    ASSERT_TRUE(replayOptions) << error;
    // readLeanTrace has already read this stream, so the replay must start again from its
    // beginning.
    std::rewind(file.get());
    const auto csv = replayStream(file.get(), trace, *replayOptions, error);
    ASSERT_TRUE(csv) << error;
    int keysAtRest = 0;
    int highest = INT_MIN;
    int lowest = INT_MAX;
    std::istringstream rows(*csv);
    std::string row;
    std::getline(rows, row);
    while (std::getline(rows, row)) {
        long long t = 0;
        int zOut = 0, zStep = 0;
        char key[8] = {};
        ASSERT_EQ(std::sscanf(row.c_str(), "%lld,%d,%d,%7s", &t, &zOut, &zStep, key), 4) << row;
        // The windows follow recorded times rather than poll numbers, because the pace of the
        // polls depends on the machine.
        if (t >= startMs + 500 && t < leftMs) {
            keysAtRest += key[0] != '-' ? 1 : 0;
        } else if (t >= inMs && t < inMs + 1500) {
            highest = std::max(highest, zStep);
        } else if (t >= backMs && t < backMs + 1500) {
            lowest = std::min(lowest, zStep);
        }
    }
    EXPECT_EQ(keysAtRest, 0);
    EXPECT_EQ(highest, 6);
    EXPECT_EQ(lowest, -6);
}

} // namespace
} // namespace vistrel::trace
