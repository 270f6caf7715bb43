// What the plot draws, taken from the replay: the data behind the picture, not its pixels.
#include "tools/Plot.h"
#include "tools/Replay.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

using namespace vistrel;
using namespace vistrel::trace;

namespace {

// Gathering and checking share this layout, so a column number or grid size computed in a test
// matches the one in the data.
const PlotLayout kLayout = PlotLayout::forSize({1280, 800});

// Adds the output and input that the parser asks for, so the tests list just the options they are
// about. Neither is opened here: the trace comes from memory in plot().
PlotOptions plotOptions(std::vector<std::string> args)
{
    args.insert(args.end(), {"--out", "unused.png", "-"});
    std::string error;
    const auto options = parsePlotOptions(args, error);
    // EXPECT and not ASSERT, because ASSERT returns without a value and does not compile in a
    // function that returns one. The defaults below let the test carry on to report its failure.
    EXPECT_TRUE(options) << error;
    return options.value_or(PlotOptions{});
}

// Gathers the data from a trace held in memory. The string is taken by value because fmemopen
// wants a pointer to non-const characters, and it must outlive the stream.
PlotData plot(std::string trace, const PlotOptions& options)
{
    std::FILE* f = fmemopen(trace.data(), trace.size(), "r");
    std::string error;
    auto data = gatherPlot(f, "test", options, kLayout, error);
    std::fclose(f);
    EXPECT_TRUE(data) << error;
    // A minimal PlotData of one column and one cell stands in after a failure, so callers need not
    // unwrap an optional.
    return data.value_or(PlotData({}, {}, 1, 1));
}

// The keys replay prints for the same options, within the plot's window, and the step before it.
std::vector<KeyMark> replayedKeys(std::string trace, const PlotOptions& options,
                                  int32_t& stepBefore)
{
    std::FILE* f = fmemopen(trace.data(), trace.size(), "r");
    std::string error;
    // Replays with options.replay alone, which leaves the plot's window out; the loop below
    // applies it to the printed rows.
    const auto csv = replayStream(f, "test", options.replay, error);
    std::fclose(f);
    EXPECT_TRUE(csv) << error;
    std::istringstream rows(csv.value_or(""));
    std::string line;
    std::getline(rows, line); // header
    std::vector<KeyMark> keys;
    stepBefore = 0;
    while (std::getline(rows, line)) {
        long long t = 0;
        int zOut = 0;
        int zStep = 0;
        char key[4] = {};
        // %3s reads at most three characters and adds the terminator, which just fills key[4].
        EXPECT_EQ(std::sscanf(line.c_str(), "%lld,%d,%d,%3s", &t, &zOut, &zStep, key), 4) << line;
        // Rows before the window are overwritten one after another, so the last of them gives the
        // step in force when the window opens.
        if (t < options.window.fromMs) {
            stepBefore = zStep;
        } else if (key[0] == 'F' && (!options.window.toMs || t <= *options.window.toMs)) {
            keys.push_back({t, key[2] == '1' ? core::StepKey::F11 : core::StepKey::F12, zStep});
        }
    }
    return keys;
}

// One trace row with Y in the middle. The device reports Z the other way round, so an input Z of
// 40000 is written as 65535 - 40000 = 25535.
std::string centred(int64_t t, int32_t zIn, int32_t x = 32767)
{
    return std::to_string(t) + "," + std::to_string(x) + ",32767," + std::to_string(65535 - zIn) +
           "\n";
}

// Lean in at 30 ms, back at 100 ms: in mode "3" three F11 and one F12.
const std::string kLean = centred(0, 40000) + centred(30, 65535) + centred(100, 40000);

constexpr auto F11 = core::StepKey::F11;
constexpr auto F12 = core::StepKey::F12;

} // namespace

TEST(PlotData, MarksAreTheKeysOfTheReplay)
{
    // The lean at 30 ms shows at the tick at 40 ms, and further keys follow 20 ms apart. A window
    // from 0.05 s drops the key at 40 but starts at step 1; one from 0.06 to 0.08 s keeps the keys
    // on both of its edges.
    const struct
    {
        std::vector<std::string> args;
        std::vector<KeyMark> keys;
        int32_t stepAtStart;
    } cases[] = {
        {{"--mode", "3"}, {{40, F11, 1}, {60, F11, 2}, {80, F11, 3}, {100, F12, 2}}, 0},
        {{"--mode", "3", "--from", "0.05"}, {{60, F11, 2}, {80, F11, 3}, {100, F12, 2}}, 1},
        {{"--mode", "3", "--from", "0.06", "--to", "0.08"}, {{60, F11, 2}, {80, F11, 3}}, 1},
        {{"--mode", "3", "--until", "60"}, {{40, F11, 1}, {60, F11, 2}}, 0},
        {{"--mode", "off"}, {}, 0},
    };
    for (const auto& c : cases) {
        const PlotOptions options = plotOptions(c.args);
        const PlotData data = plot(kLean, options);
        EXPECT_EQ(data.keys(), c.keys) << testing::PrintToString(c.args);
        EXPECT_EQ(data.stepAtStart(), c.stepAtStart) << testing::PrintToString(c.args);
    }

    // A longer lean with both modes and zooms: the same ticks as replay prints.
    std::string trace;
    for (int t = 0; t <= 6000; t += 7) {
        // A sawtooth: Z climbs by 37 per millisecond from 5000 and falls back before 65000, about
        // every 1.6 seconds. X climbs to at most 32767 + 2999 * 9 = 59758, so both stay within
        // 0..65535.
        const int zIn = 5000 + (t * 37) % 60000;
        trace += centred(t, zIn, 32767 + (t % 3000) * 9);
    }
    for (const auto& args : std::vector<std::vector<std::string>>{
             {"--mode", "13"},
             {"--mode", "3", "--hysteresis", "40"},
             {"--mode", "13", "--smooth", "16", "--radius", "60", "--from", "1.234", "--to", "4"},
             {"--mode", "3", "--from", "2.5"}}) {
        const PlotOptions options = plotOptions(args);
        const PlotData data = plot(trace, options);
        int32_t stepBefore = 0;
        const auto keys = replayedKeys(trace, options, stepBefore);
        // Two empty lists would also be equal, so the comparison below counts for something only
        // with a fair number of keys.
        EXPECT_GT(keys.size(), 5u) << testing::PrintToString(args);
        EXPECT_EQ(data.keys(), keys) << testing::PrintToString(args);
        EXPECT_EQ(data.stepAtStart(), stepBefore) << testing::PrintToString(args);
    }
}

TEST(PlotData, StaircaseAndLevelsFollowTheKeys)
{
    const PlotOptions options = plotOptions({"--mode", "3"});
    const PlotData data = plot(kLean, options);
    // With neither --to nor --until the window ends at the last sample, at 100 ms.
    ASSERT_EQ(data.toMs(), 100);
    const auto columns = data.stepColumns();
    ASSERT_EQ(static_cast<int>(columns.size()), kLayout.timeColumns());
    const core::StepInputs in = replayStepInputs(options.replay.settings);
    for (int c = 0; c < data.columns(); ++c) {
        ASSERT_TRUE(columns[static_cast<std::size_t>(c)]) << c;
        const StepColumn& column = *columns[static_cast<std::size_t>(c)];
        // The step in force at the column: the last key before its end.
        int32_t step = 0;
        for (const KeyMark& k : data.keys()) {
            // The keys are in order of time, so the last one that passes wins. A key inside column
            // c already counts for c, which is why the column's last step is compared and not its
            // first.
            if (data.columnOf(k.tMs) <= c) {
                step = k.zStep;
            }
        }
        EXPECT_EQ(column.zStep.last, step) << c;
        const core::StepLevels levels = core::stepLevels(in, step);
        // A step may have no level for a further F11. Then the column must have none either, so
        // presence is compared before the values.
        EXPECT_EQ(column.up.has_value(), levels.up.has_value()) << c;
        if (column.up && levels.up) {
            EXPECT_EQ(column.up->last, *levels.up) << c;
        }
        EXPECT_EQ(column.down->last, levels.down.value()) << c;
    }
    // Mode "3" at 0: F11 above Zmax and F12 below Zmin; after the first F11 the lowered hi.
    EXPECT_EQ(columns.front()->up->first, 65500);
    EXPECT_EQ(columns.front()->down->first, 100);
    // The keys end at step 2 with the F12 at 100 ms, so the last column shows the level for the
    // next F11 from a raised step, well below the 65500 at the start.
    EXPECT_EQ(columns.back()->up->last, 55690);
}

TEST(PlotData, EachColumnKeepsItsLeastAndGreatestPoll)
{
    // An hour with one millisecond of a deep lean and, elsewhere, one of the head far outside.
    const int64_t hour = 3600000;
    // Even 1280 columns would each span about 2800 ms, so a one-millisecond spike survives only if
    // a column keeps extremes and does not pick single polls.
    const std::string trace = centred(0, 20000) + centred(1234567, 60000) +
                              centred(1234568, 20000) + centred(2000000, 20000, 65535) +
                              centred(2000001, 20000) + centred(hour, 20000);
    // With --xzk at 0 the expected output Z stays 21250 even in the column where X jumps to the
    // edge.
    const PlotData data = plot(trace, plotOptions({"--xzk", "0", "--radius", "90"}));
    ASSERT_EQ(data.toMs(), hour);
    const auto columns = data.pollColumns();
    ASSERT_EQ(static_cast<int>(columns.size()), kLayout.timeColumns());
    const int spike = data.columnOf(1234567);
    const int outside = data.columnOf(2000000);
    // At the centre the default Y compensation gives 1.0625 times the input.
    for (int c = 0; c < data.columns(); ++c) {
        ASSERT_TRUE(columns[static_cast<std::size_t>(c)]) << c;
        const PollColumn& column = *columns[static_cast<std::size_t>(c)];
        EXPECT_EQ(column.zIn.max, c == spike ? 60000 : 20000) << c;
        // 20000 * 1.0625 = 21250 and 60000 * 1.0625 = 63750.
        EXPECT_EQ(column.zOut.max, c == spike ? 63750 : 21250) << c;
        // A single poll outside the circle is enough to mark its column, and the neighbouring
        // columns stay unmarked.
        EXPECT_EQ(column.outside, c == outside) << c;
    }
}

TEST(PlotData, WindowsWithoutPolls)
{
    // An empty trace, and a window past the end of the replay: nothing drawn, no failure.
    const PlotData empty = plot("t_ms,x,y,z\n", plotOptions({}));
    // With no sample to set the end, the window is 20 ms long: 0 to 20 here, and 5000 to 5020 for
    // the one that starts past the replay.
    EXPECT_EQ(empty.toMs(), 20);
    EXPECT_FALSE(empty.firstSample());
    const PlotData past = plot(kLean, plotOptions({"--from", "5"}));
    EXPECT_EQ(past.toMs(), 5020);
    for (const PlotData* data : {&empty, &past}) {
        for (const auto& c : data->pollColumns()) {
            EXPECT_FALSE(c);
        }
        for (const auto& c : data->stepColumns()) {
            EXPECT_FALSE(c);
        }
    }
}

TEST(PlotData, PathMarksInsideAndOutsideAndJoinsJumps)
{
    // Centre, then a jump to the right edge outside the circle of radius 50.
    const std::string trace = centred(0, 30000) + centred(10, 30000, 65535) + centred(20, 30000);
    const PlotData data = plot(trace, plotOptions({"--radius", "50"}));
    const PathGrid& grid = data.path();
    ASSERT_EQ(grid.cells, kLayout.pathCells());
    // Rows count from the top while Y grows upwards, hence the flip. With 400 cells, 32767 * 400 /
    // 65536 is 199, so the row is 400 - 1 - 199 = 200.
    const int row = grid.cells - 1 - 32767 * grid.cells / 65536;
    const int centre = 32767 * grid.cells / 65536;
    EXPECT_EQ(grid.at(centre, row), PathGrid::kInside);
    EXPECT_EQ(grid.at(grid.cells - 1, row), PathGrid::kOutside);
    // No sample falls between the centre and the edge, so marks in these cells come from the line
    // joining the two. Either kind of mark will do, since the circle's border lies on the way.
    for (int c = centre + 1; c < grid.cells - 1; ++c) {
        EXPECT_NE(grid.at(c, row), 0) << c;
    }
    // A cell well away from the path stays 0, so a grid filled all over would not pass.
    EXPECT_EQ(grid.at(centre, 0), 0);
}

namespace {

// Passes polls and ticks on and leaves holds to the sink's default: one poll at a time.
struct PollByPoll : TimelineSink
{
    // Keeps a reference, so the PlotData must outlive this sink.
    explicit PollByPoll(PlotData& data) : data(data) {}
    void poll(const PollRecord& record) override { data.poll(record); }
    void tick(const TickRecord& record) override { data.tick(record); }
    PlotData& data;
};

// First and last are written beside the extremes, so two ranges with equal bounds but a different
// order of values still differ, as in "1..4 2/3" and "1..4 3/2".
std::string describe(const ValueRange& r)
{
    return std::to_string(r.min) + ".." + std::to_string(r.max) + " " + std::to_string(r.first) +
           "/" + std::to_string(r.last);
}

// Everything the picture is drawn from, as text.
std::string drawn(const PlotData& data)
{
    // One value per line, so a failed comparison of two plots points at the column, key or sample
    // that differs. A column without polls is a "-", distinct from a column of zeros.
    std::ostringstream out;
    out << data.toMs() << " " << data.lastPolledMs() << " start " << data.stepAtStart() << "\n";
    for (const auto& c : data.pollColumns()) {
        out << (c ? describe(c->zIn) + " " + describe(c->zOut) + (c->outside ? " out" : "") : "-")
            << "\n";
    }
    for (const auto& c : data.stepColumns()) {
        out << (c ? describe(c->zStep) + (c->up ? " up " + describe(*c->up) : "") +
                        (c->down ? " down " + describe(*c->down) : "")
                  : "-")
            << "\n";
    }
    for (const KeyMark& k : data.keys()) {
        out << k.tMs << (k.key == F11 ? " F11 " : " F12 ") << k.zStep << "\n";
    }
    for (const uint8_t m : data.path().marks) {
        // A uint8_t would be streamed as a character; the cast prints its number.
        out << static_cast<int>(m);
    }
    const auto sample = [](const std::optional<core::Sample>& s) {
        return s ? std::to_string(s->rawX) + "," + std::to_string(s->rawY) + "," +
                       std::to_string(s->wZpos)
                 : std::string("none");
    };
    out << "\n" << sample(data.firstSample()) << " " << sample(data.lastSample()) << "\n";
    return out.str();
}

} // namespace

// Quiet stretches come to the plot as holds; it must draw them as it draws their polls, with
// the window starting or ending inside one.
TEST(PlotData, AHoldIsDrawnAsItsPolls)
{
    // These are device readings, so a Z of 25535 is an input Z of 40000 and 0 is the full lean.
    // The gaps of 4 to 15 seconds are long enough to come as holds.
    const std::vector<std::pair<int64_t, core::Sample>> trace{{0, {32767, 32767, 25535}},
                                                              {4000, {32767, 32767, 0}},
                                                              {9000, {65535, 32767, 0}},
                                                              {15000, {20000, 40000, 30000}},
                                                              {30000, {32767, 32767, 0}}};
    // 5 and 20 seconds fall between samples, so that window both starts and ends inside a gap.
    // 9.01 starts 10 ms after a jump, 4.0005 is half a millisecond past one, and 40000 runs on for
    // 10 seconds after the last sample.
    for (const auto& args : std::vector<std::vector<std::string>>{
             {"--mode", "3"},
             {"--mode", "13", "--from", "5", "--to", "20"},
             {"--mode", "3", "--smooth", "30", "--radius", "60", "--from", "9.01"},
             {"--mode", "3", "--from", "4.0005", "--until", "40000"}}) {
        const PlotOptions options = plotOptions(args);
        const core::StepInputs step = replayStepInputs(options.replay.settings);
        PlotData held(step, options.window, kLayout.timeColumns(), kLayout.pathCells());
        PlotData polled(step, options.window, kLayout.timeColumns(), kLayout.pathCells());
        PollByPoll byPoll(polled);
        // Both timelines get the same settings, end and samples. They differ in the sink alone, so
        // a difference in the result comes from how holds are taken.
        ReplayTimeline a(options.replay.settings, options.replay.untilMs, held);
        ReplayTimeline b(options.replay.settings, options.replay.untilMs, byPoll);
        for (const auto& [t, sample] : trace) {
            a.add(t, sample);
            b.add(t, sample);
        }
        // The timelines finish first, and their last polled times are read after that: each
        // PlotData needs the final time to close its own data.
        a.finish();
        b.finish();
        held.finish(a.lastPolledMs());
        polled.finish(b.lastPolledMs());
        EXPECT_EQ(drawn(held), drawn(polled)) << testing::PrintToString(args);
    }
}
