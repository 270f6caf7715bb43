// Recording from SDL virtual joysticks in this process, then reading the trace back
// with the replay's own reader and chain, and with suggest.
#include "tools/Record.h"

#include "platform/Joystick.h"
#include "platform/sdl/VirtualJoystick.h"
#include "tools/Replay.h"
#include "tools/ReplayOptions.h"
#include "tools/Suggest.h"
#include "tools/TraceReader.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <sstream>
#include <string>
#include <sys/mount.h>
#include <vector>

namespace vistrel::trace {
namespace {

namespace fs = std::filesystem;
using platform::sdl::VirtualJoystick;
using platform::sdl::VirtualJoystickSetup;

struct Reading
{
    std::uint32_t x, y, z;
    // Lets whole vectors of readings be compared in one expectation.
    bool operator==(const Reading&) const = default;
};

// SDL's signed axis value for a reading of 0..65535.
std::int16_t sdlAxis(std::uint32_t reading)
{
    // 0 becomes -32768, 32767 becomes -1 and 65535 becomes 32767. The cast to int comes first
    // because an unsigned subtraction would wrap for readings below 32768.
    return static_cast<std::int16_t>(static_cast<int>(reading) - 32768);
}

// A file that cannot be opened gives an empty string, so callers check for the header before
// relying on the rest.
std::string slurp(const fs::path& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

int count(const std::string& text, const std::string& what)
{
    int n = 0;
    // The search resumes one character after each match, so overlapping matches would count too.
    // The patterns used here end in a newline and cannot overlap.
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
        ++n;
    }
    return n;
}

// Input Z of each part of a recorded lean, by poll.
int inputZAtPoll(int poll)
{
    // Rest to poll 2499, 300 polls of moving in, 2000 held, 600 of moving back, 2000 held, and
    // then rest again at once, without a ramp.
    constexpr int rest = 40000, in = 55000, back = 27000;
    if (poll < 2500) {
        return rest;
    }
    if (poll < 2800) {
        // Multiplied before dividing, as integer division would drop the fraction. Poll 2650 gives
        // 40000 + 15000 * 150 / 300 = 47500.
        return rest + (in - rest) * (poll - 2500) / 300;
    }
    if (poll < 4800) {
        return in;
    }
    if (poll < 5400) {
        // The difference is negative here: poll 5100 gives 55000 - 28000 * 300 / 600 = 41000.
        return in + (back - in) * (poll - 4800) / 600;
    }
    if (poll < 7400) {
        return back;
    }
    return rest;
}

class RecordTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The process number and the test's name keep runs at the same time, and tests of one run,
        // out of each other's folders.
        dir = fs::temp_directory_path() /
              ("vistrel-record-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
        // The recorder's messages go to this unnamed file, which vanishes when TearDown closes it.
        messages = std::tmpfile();
    }
    void TearDown() override
    {
        std::fclose(messages);
        fs::remove_all(dir);
    }

    // Everything written so far, from the start, including messages returned by an earlier call.
    // Reading stops at the end of the file, so later messages are added after the old ones.
    std::string messageText()
    {
        std::rewind(messages);
        std::string text;
        for (int c; (c = std::fgetc(messages)) != EOF;) {
            text += static_cast<char>(c);
        }
        return text;
    }

    // A head tracker whose readings follow the script poll by poll (from 1), with Ctrl+C at
    // poll stopAt: the script advances with each poll, so a slow machine only stretches it.
    static VirtualJoystickSetup scripted(std::function<Reading(int poll)> script, int stopAt,
                                         int& polls)
    {
        VirtualJoystickSetup setup;
        setup.vendor = 0x0965;
        setup.product = 0x0054;
        // The callback keeps a reference to polls, so the caller's counter must outlive the
        // device. It is also how a test learns the number of polls made.
        setup.onUpdate = [script = std::move(script), stopAt, &polls](VirtualJoystick& device) {
            const Reading r = script(++polls);
            device.setAxis(0, sdlAxis(r.x));
            device.setAxis(1, sdlAxis(r.y));
            device.setAxis(2, sdlAxis(r.z));
            // raise() runs the handler before it returns, so the recorder sees the stop at this
            // very poll. Without a handler in place the signal would end the test program itself.
            // The equality makes it happen once.
            if (polls == stopAt) {
                std::raise(SIGINT);
            }
        };
        return setup;
    }

    // A member of the fixture, so it exists before any stick a test body creates and outlives them
    // all.
    std::unique_ptr<platform::Joystick> joystick = platform::sdl::createVirtualOnlyJoystick();
    fs::path dir;
    std::FILE* messages = nullptr;
};

// A head at rest, a lean toward the screen, back to rest, then Ctrl+C.
TEST_F(RecordTest, ScriptedMovementRoundTripsThroughReplay)
{
    // Input Z is 65535 minus the reading: 40000 at rest and 65535, the full range, in the lean.
    const Reading rest{32767, 32767, 25535}, lean{32767, 32767, 0};
    int polls = 0;
    VirtualJoystick stick(
        scripted([&](int poll) { return (poll >= 50 && poll < 350) ? lean : rest; }, 700, polls));

    const fs::path trace = dir / "lean.csv";
    RecordOptions options;
    options.out = trace.string();
    ASSERT_EQ(recordTrace(*joystick, options, messages), 0) << messageText();
    EXPECT_GE(polls, 700);

    const std::string text = slurp(trace);
    ASSERT_EQ(text.rfind("t_ms,x,y,z\n", 0), 0u) << text;
    ASSERT_EQ(text.back(), '\n');

    // Every line valid for replay, times never going back, one row per change.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(trace.c_str(), "rb"),
                                                         std::fclose);
    TraceReader reader(file.get(), trace.string());
    std::vector<Reading> rows;
    TracePoint point;
    std::int64_t lastMs = 0;
    while (reader.next(point)) {
        lastMs = point.tMs;
        rows.push_back({static_cast<std::uint32_t>(point.sample.rawX),
                        static_cast<std::uint32_t>(point.sample.rawY), point.sample.wZpos});
    }
    EXPECT_EQ(reader.error(), "");
    // 700 polls but three rows: a poll that reads the same as the one before adds nothing to the
    // trace.
    EXPECT_EQ(rows, (std::vector<Reading>{rest, lean, rest}));

    std::string error;
    // The head rests after the last row; give the controller time to bring the view back.
    const std::string until = std::to_string(lastMs + 200);
    const auto replayOptions =
        parseReplayOptions({"--mode", "3", "--until", until, trace.string()}, error);
    ASSERT_TRUE(replayOptions) << error;
    // The reader above has used up the stream, so the replay has to start again from its
    // beginning.
    std::rewind(file.get());
    const auto csv = replayStream(file.get(), trace.string(), *replayOptions, error);
    ASSERT_TRUE(csv) << error;
    // The commas and newline tie the match to the key column. Six keys in and six back leave the
    // view where it began.
    EXPECT_EQ(count(*csv, ",F11\n"), 6) << *csv;
    EXPECT_EQ(count(*csv, ",F12\n"), 6) << *csv;
}

TEST_F(RecordTest, StopsAfterTheGivenTimeWithOneRowForAStillDevice)
{
    VirtualJoystick stick(VirtualJoystickSetup{});
    // The other axes stay at SDL's 0, which is a reading of 32768; 100 on this one gives 32868.
    stick.setAxis(2, 100);
    const fs::path trace = dir / "still.csv";
    RecordOptions options;
    // No signal is raised in this test, so the duration alone ends the recording.
    options.durationMs = 30;
    options.out = trace.string();
    ASSERT_EQ(recordTrace(*joystick, options, messages), 0) << messageText();
    EXPECT_EQ(slurp(trace), "t_ms,x,y,z\n0,32768,32768,32868\n");
}

TEST_F(RecordTest, MissingJoystickOrUnwritableOutputIsExitStatusTwo)
{
    RecordOptions options;
    options.id = 3;
    options.out = (dir / "none.csv").string();
    EXPECT_EQ(recordTrace(*joystick, options, messages), 2);
    EXPECT_FALSE(fs::exists(dir / "none.csv")); // no empty trace left behind
    EXPECT_NE(messageText().find("no joystick at ID 3"), std::string::npos);

    // With a device now at ID 0 the joystick is no longer the obstacle, and the second refusal has
    // to come from the missing folder.
    VirtualJoystick stick(VirtualJoystickSetup{});
    options.id = 0;
    options.out = (dir / "missing-dir" / "t.csv").string();
    EXPECT_EQ(recordTrace(*joystick, options, messages), 2);
    EXPECT_NE(messageText().find("cannot open"), std::string::npos);
}

// A disk that fills up mid-recording: the recording ends with the first write that fails,
// says why, and leaves only whole rows. The disk is a tmpfs of two pages of our own.
TEST_F(RecordTest, AFullDiskEndsTheRecordingAtOnce)
{
    const fs::path disk = dir / "disk";
    fs::create_directories(disk);
    // Mounting needs privileges that an ordinary user lacks, so the test is skipped where they are
    // missing.
    if (::mount("vistrel-record-test", disk.c_str(), "tmpfs", MS_NOSUID | MS_NODEV | MS_NOEXEC,
                "size=8k,mode=0700") != 0) {
        GTEST_SKIP() << "no tmpfs of our own here: " << std::strerror(errno);
    }
    struct Unmount
    {
        const fs::path& at;
        // Runs on a failed ASSERT as well, and before TearDown removes the folder around it.
        // MNT_DETACH takes the mount out of the tree even while a file on it is still open.
        ~Unmount() { ::umount2(at.c_str(), MNT_DETACH); }
    } unmount{disk};

    long polls = 0;
    VirtualJoystickSetup setup;
    setup.onUpdate = [&](VirtualJoystick& device) {
        ++polls;
        // Z changes at each poll, so each one yields a row and the disk fills as fast as polling
        // allows.
        device.setAxis(2, static_cast<std::int16_t>(polls % 2 == 0 ? -20000 : 20000));
        // A row takes at least 20 bytes, so 20000 of them would be some 400 kB against 8 kB of
        // disk. The signal just keeps the test from running on if a failed write goes unnoticed.
        if (polls == 20000) {
            std::raise(SIGINT); // past the end of any disk of this size
        }
    };
    VirtualJoystick stick(setup);
    RecordOptions options;
    options.out = (disk / "lean.csv").string();
    // Status 1 is a recording that began and then failed; one that could not begin gives 2, as in
    // the test before.
    EXPECT_EQ(recordTrace(*joystick, options, messages), 1);
    const std::string text = messageText();
    EXPECT_NE(text.find("writing the trace failed after "), std::string::npos) << text;
    EXPECT_NE(text.find(std::strerror(ENOSPC)), std::string::npos) << text;

    const std::string trace = slurp(disk / "lean.csv");
    ASSERT_EQ(trace.rfind("t_ms,x,y,z\n", 0), 0u);
    // Ending in a newline means no row was cut off where the space ran out.
    EXPECT_EQ(trace.back(), '\n');
    // The header has a newline too, so it is taken off.
    const long rows = count(trace, "\n") - 1;
    EXPECT_GT(rows, 100);
    // One poll per row written, the one that failed and the probe; none after.
    EXPECT_LE(polls, rows + 3);
}

// A lean recorded as the recorder polls a real head tracker, then read by suggest; its values
// replayed keep the rest quiet and reach both ends.
TEST_F(RecordTest, ValuesSuggestedFromARecordedLeanReplayQuietAtRestAndToBothEnds)
{
    // A fixed seed gives the same noise in each run, so a failure can be repeated.
    std::uint32_t seed = 7;
    const auto jitter = [&](int amount) {
        seed = seed * 1664525u + 1013904223u;
        // The low bits of such a generator repeat after a few steps, so they are shifted out. For
        // an amount of 200 the remainder is 0..400, and the result -200..200.
        return static_cast<int>((seed >> 8) % (2u * amount + 1)) - amount;
    };
    int polls = 0;
    VirtualJoystick stick(scripted(
        [&](int poll) {
            // Braces evaluate from left to right, so X, Y and Z draw from the generator in a fixed
            // order. With the noise Z stays between 10385 and 38685, well inside the range.
            return Reading{static_cast<std::uint32_t>(32767 + jitter(200)),
                           static_cast<std::uint32_t>(32767 + jitter(200)),
                           static_cast<std::uint32_t>(65535 - (inputZAtPoll(poll) + jitter(150)))};
        },
        8400, polls));
    const std::string trace = (dir / "lean.csv").string();
    RecordOptions recording;
    recording.out = trace;
    ASSERT_EQ(recordTrace(*joystick, recording, messages), 0) << messageText();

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
    // The limits lie outside the noise of 150: the rest reaches 40150 at most, the lean in holds
    // at 54850 or more, and the lean back at 27150 or less.
    const std::int64_t leftMs = firstAt([](int z) { return z > 41000; });
    const std::int64_t inMs = firstAt([](int z) { return z > 54500; });
    const std::int64_t backMs = firstAt([](int z) { return z < 27500; });
    // The rest is counted from 500 ms after the start, so this leaves over a second of it to
    // check. It also fails if the head was never seen to leave.
    ASSERT_GT(leftMs, startMs + 1500);

    const auto replayOptions = parseReplayOptions(
        {"--mode", "13", "--zmin", std::to_string(v.zMin), "--zmax", std::to_string(v.zMax),
         "--radius", std::to_string(v.radius), "--hysteresis", std::to_string(v.hysteresis),
         "--smooth", std::to_string(v.smooth), trace},
        error);
    ASSERT_TRUE(replayOptions) << error;
    std::rewind(file.get());
    const auto csv = replayStream(file.get(), trace, *replayOptions, error);
    ASSERT_TRUE(csv) << error;
    int keysAtRest = 0;
    // Starting from the opposite extremes, a window that no row falls into fails the checks below
    // and cannot pass by accident.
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
        // The first 500 ms are left out to let the view settle from its starting state. A row
        // without a key has '-' in the key column.
        if (t >= startMs + 500 && t < leftMs) {
            keysAtRest += key[0] != '-' ? 1 : 0;
        } else if (t >= inMs && t < inMs + 1500) {
            // The furthest step within 1500 ms of arriving counts, so the view has time to climb
            // there one key after another.
            highest = std::max(highest, zStep);
        } else if (t >= backMs && t < backMs + 1500) {
            lowest = std::min(lowest, zStep);
        }
    }
    EXPECT_EQ(keysAtRest, 0);
    // Mode "13" has steps on both sides of 0, so the suggested limits must let this lean reach 6
    // one way and -6 the other.
    EXPECT_EQ(highest, 6);
    EXPECT_EQ(lowest, -6);
}

TEST(RecordOptionsTest, ArgumentsAreCheckedBeforeAnythingRuns)
{
    struct Case
    {
        std::vector<std::string> args;
        bool ok;
        unsigned id;
        std::optional<std::int64_t> ms;
    };
    // IDs run from 0 to 15, so 15 passes and 16 does not. 2.5 seconds become 2500 ms, and 0.0001
    // seconds, a tenth of a millisecond, become 1 and not 0. Zero, negative, "nan" and trailing
    // letters are refused, as is a missing ID.
    const Case cases[] = {
        {{"--id", "0"}, true, 0, std::nullopt},
        {{"--id", "15", "--seconds", "2.5", "--out", "t.csv"}, true, 15, 2500},
        {{"--seconds", "0.0001", "--id", "1"}, true, 1, 1},
        {{}, false, 0, {}},
        {{"--id"}, false, 0, {}},
        {{"--id", "16"}, false, 0, {}},
        {{"--id", "-1"}, false, 0, {}},
        {{"--id", "1x"}, false, 0, {}},
        {{"--id", "1", "--seconds", "0"}, false, 0, {}},
        {{"--id", "1", "--seconds", "-3"}, false, 0, {}},
        {{"--id", "1", "--seconds", "nan"}, false, 0, {}},
        {{"--id", "1", "--seconds", "5s"}, false, 0, {}},
        {{"--id", "1", "--verbose"}, false, 0, {}},
    };
    for (const Case& c : cases) {
        // The arguments in one line, to tell which case failed.
        std::string joined;
        for (const auto& a : c.args) {
            joined += a + " ";
        }
        std::string error;
        const auto options = parseRecordOptions(c.args, error);
        ASSERT_EQ(options.has_value(), c.ok) << joined << error;
        if (options) {
            EXPECT_EQ(options->id, c.id) << joined;
            EXPECT_EQ(options->durationMs, c.ms) << joined;
        } else {
            // A refusal has to say why, whatever the wording.
            EXPECT_NE(error, "") << joined;
        }
    }
}

} // namespace
} // namespace vistrel::trace
