// vistrel-trace suggest run as a program: the values it prints, replayed through
// vistrel-trace replay, keep the rest quiet and reach both ends at the leans.
#include "LeanTraces.h"
#include "ToolRun.h"

#include <algorithm>
#include <climits>
#include <gtest/gtest.h>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using lean_traces::LeanShape;
using lean_traces::leanTrace;
using tool_run::runTool;
using tool_run::slurp;
using tool_run::ToolRun;
using tool_run::writeFile;

// These labels must match the ones in the regular expression of valuesIn. A label missing there
// would never enter the map, and the count check in the first test would fail for it.
const char* const kFields[] = {"Z min", "Z max", "Radius", "Hysteresis", "Smooth Z"};

// The values to type, by label, as suggest prints them.
std::map<std::string, int> valuesIn(const std::string& out)
{
    std::map<std::string, int> values;
    // Each line is searched by itself, so ^ stands for its start: two spaces, a label, spaces, a
    // whole number and one more space. That last space keeps a number such as 12.5 from being read
    // as 12, and it also means that a number ending the line is not taken.
    const std::regex line(R"(^  (Z min|Z max|Radius|Hysteresis|Smooth Z) +(-?\d+) )");
    std::istringstream lines(out);
    for (std::string text; std::getline(lines, text);) {
        std::smatch m;
        if (std::regex_search(text, m, line)) {
            // A label printed twice keeps its later number, so the map holds at most five entries,
            // and none when suggest gives no values.
            values[m[1]] = std::stoi(m[2]);
        }
    }
    return values;
}

// The keys suggest writes, in the order it writes them, with the labels of their values.
const std::pair<const char*, const char*> kWritten[] = {{"sbZmax", "Z max"},
                                                        {"sbZmin", "Z min"},
                                                        {"sbRadius", "Radius"},
                                                        {"sbHisteresis", "Hysteresis"},
                                                        {"seSmooth", "Smooth Z"}};

// The lines of the written keys from..to in that order, each ended by eol.
std::string writtenLines(const std::map<std::string, int>& values, const char* eol,
                         std::size_t from = 0, std::size_t to = std::size(kWritten))
{
    std::string lines;
    // The range is half open: 0, 1 gives the sbZmax line alone, and from 1 on come the other four.
    // A label missing from values makes at() throw, so callers check what valuesIn returned first.
    for (std::size_t i = from; i < to; ++i) {
        lines += std::string(kWritten[i].first) +
                 "_Value=" + std::to_string(values.at(kWritten[i].second)) + eol;
    }
    return lines;
}

// Turns suggested values into the replay options that set them. The command, the mode and the
// trace path are left to the caller; a missing label throws, as in writtenLines.
std::vector<std::string> replayFlags(const std::map<std::string, int>& v)
{
    return {"--zmin",       std::to_string(v.at("Z min")),
            "--zmax",       std::to_string(v.at("Z max")),
            "--radius",     std::to_string(v.at("Radius")),
            "--hysteresis", std::to_string(v.at("Hysteresis")),
            "--smooth",     std::to_string(v.at("Smooth Z"))};
}

// One row of the CSV that replay prints, without its ZOut column, which these tests do not
// compare.
struct Tick
{
    int tMs;
    int zStep;
    bool key;
};

std::vector<Tick> ticksOf(const std::string& csv)
{
    std::vector<Tick> ticks;
    std::istringstream lines(csv);
    std::string text;
    std::getline(lines, text); // header
    while (std::getline(lines, text)) {
        int t = 0, zOut = 0, zStep = 0;
        char key[8] = {};
        // The width in %7s leaves room in key[8] for the closing zero. A row without all four
        // fields is passed over, so error text mixed into the output adds no ticks. A key column
        // that starts with '-' means that no key was sent.
        if (std::sscanf(text.c_str(), "%d,%d,%d,%7s", &t, &zOut, &zStep, key) == 4) {
            ticks.push_back({t, zStep, key[0] != '-'});
        }
    }
    return ticks;
}

// What a replay did in each part of a lean trace.
struct Parts
{
    int keysAtRest = 0; // after the first settling
    // The two extremes start at the far ends of int, so the first tick in a window replaces them,
    // and a window without ticks cannot pass for step 6 or -6.
    int highestAtLeanIn = INT_MIN;
    int lowestAtLeanBack = INT_MAX;
    int keys = 0;
};

// Sorts ticks into the rest, the held lean in and the held lean back by time alone. The tick times
// and the offsets in the shape must therefore count from the same zero. Ticks during the moves
// between the parts fall in no window.
Parts partsOf(const std::vector<Tick>& ticks, const LeanShape& s)
{
    Parts p;
    for (const Tick& t : ticks) {
        // Counted ahead of the windows, so the total also takes in keys from the settling and the
        // moves. A key at 499 ms adds to keys but not to keysAtRest, one at 500 ms to both.
        p.keys += t.key ? 1 : 0;
        if (t.tMs >= 500 && t.tMs < s.restMs) {
            p.keysAtRest += t.key ? 1 : 0;
        } else if (t.tMs >= s.leanInFromMs() && t.tMs < s.leanInToMs()) {
            p.highestAtLeanIn = std::max(p.highestAtLeanIn, t.zStep);
        } else if (t.tMs >= s.leanBackFromMs() && t.tMs < s.leanBackToMs()) {
            p.lowestAtLeanBack = std::min(p.lowestAtLeanBack, t.zStep);
        }
    }
    return p;
}

// Runs replay on the trace and sums up its ticks; flags go between the command and the path. The
// status is checked with EXPECT because ASSERT cannot be used in a function that returns a value,
// so a failed run still returns the parts of whatever it printed.
Parts replayParts(const std::vector<std::string>& flags, const fs::path& trace,
                  const LeanShape& shape)
{
    std::vector<std::string> args{"replay"};
    args.insert(args.end(), flags.begin(), flags.end());
    args.push_back(trace.string());
    const ToolRun run = runTool(args);
    EXPECT_EQ(run.status, 0) << run.err;
    return partsOf(ticksOf(run.out), shape);
}

struct LeanCase
{
    const char* name;
    LeanShape shape;
};

// Shapes that each strain the choice of values in another way. The name labels a failure and also
// becomes the file name of the trace, so it has to be fit for one.
std::vector<LeanCase> leanCases()
{
    std::vector<LeanCase> cases;
    cases.push_back({"still", {}});
    LeanShape noisy;
    noisy.noise = 400;
    noisy.sway = 300;
    cases.push_back({"noisy", noisy});
    LeanShape drifting;
    drifting.drift = 1200;
    drifting.noise = 100;
    cases.push_back({"drifting", drifting});
    // Nowhere near the end with the values in force.
    LeanShape shallow;
    shallow.backZ = 36000;
    shallow.inZ = 47000;
    shallow.noise = 60;
    cases.push_back({"shallow", shallow});
    // Off the centre, where the compensation raises ZOut.
    LeanShape aside;
    aside.x = 38000;
    aside.y = 29000;
    aside.sway = 600;
    aside.noise = 150;
    cases.push_back({"aside", aside});
    return cases;
}

TEST(SuggestCommand, SuggestedValuesKeepTheRestQuietAndReachBothEnds)
{
    for (const LeanCase& c : leanCases()) {
        SCOPED_TRACE(c.name);
        const fs::path trace = writeFile(std::string(c.name) + ".csv", leanTrace(c.shape));
        // The values in force never take the lean to the end of the steps.
        const Parts before = replayParts({"--mode", "13"}, trace, c.shape);
        // Strict bounds on both sides show that the suggestion is what brings the steps to 6 and
        // -6 below; a trace that got there anyway would prove nothing.
        EXPECT_LT(before.highestAtLeanIn, 6);
        EXPECT_GT(before.lowestAtLeanBack, -6);

        for (const char* mode : {"13", "3"}) {
            SCOPED_TRACE(std::string("mode ") + mode);
            const ToolRun run = runTool({"suggest", "--mode", mode, trace.string()});
            // An ASSERT that fails here ends the whole test, including the modes and shapes still
            // to come.
            ASSERT_EQ(run.status, 0) << run.out << run.err;
            const auto values = valuesIn(run.out);
            for (const char* field : kFields) {
                // Has to come before replayFlags, whose at() would throw on a missing label
                // instead of showing the output.
                ASSERT_EQ(values.count(field), 1u) << field << "\n" << run.out;
            }
            std::vector<std::string> flags = replayFlags(values);
            // The values are chosen for one mode, so the replay must run in that same mode to
            // judge them.
            flags.insert(flags.end(), {"--mode", mode});
            const Parts after = replayParts(flags, trace, c.shape);
            EXPECT_EQ(after.keysAtRest, 0) << run.out;
            EXPECT_EQ(after.highestAtLeanIn, 6) << run.out;
            EXPECT_EQ(after.lowestAtLeanBack, -6) << run.out;

            // What it says it found, and the keys both ways.
            for (const char* part : {"  rest  ", "  full lean in  ", "  full lean back  "}) {
                EXPECT_NE(run.out.find(part), std::string::npos) << part << "\n" << run.out;
            }
            // The earlier run covers mode 13 alone, so the count with the values in force is taken
            // again for the mode at hand. Both numbers in the sentence are keys over the whole
            // trace, moves included.
            const Parts now = replayParts({"--mode", mode}, trace, c.shape);
            EXPECT_NE(run.out.find("Keys the trace sends in mode " + std::string(mode) + ": " +
                                   std::to_string(now.keys) + " with the values in force, " +
                                   std::to_string(after.keys) + " with these."),
                      std::string::npos)
                << run.out;
        }
    }
}

// Each trace lacks something that suggest needs. The outcome must be status 2, a reason, no value
// lines and an ini file left byte for byte as it was, even though --ini asked for writing.
TEST(SuggestCommand, ATraceThatCannotTellSaysWhyWithStatusTwo)
{
    struct Case
    {
        const char* name;
        std::string trace;
        const char* says;
    };
    LeanShape brief;
    brief.restMs = 600;
    brief.leanMs = 200;
    brief.moveMs = 100;
    brief.endRestMs = 0;
    LeanShape still;
    // Assigned from right to left: both leans take the Z of the rest, so the noise is the one
    // movement left in Z.
    still.inZ = still.backZ = still.restZ;
    still.noise = 200;
    LeanShape noBack;
    noBack.leanBack = false;
    LeanShape jittery;
    jittery.noise = 5000;
    LeanShape flick;
    // Both leans are there, but each is held for just 60 ms, which tells this case from the one
    // that never leans.
    flick.leanMs = 60;
    flick.moveMs = 20;
    const Case cases[] = {
        {"empty", "t_ms,x,y,z\n", "the trace holds no readings"},
        {"brief", leanTrace(brief), "the trace is too short to tell"},
        {"still", leanTrace(still), "the head never leaned"},
        {"no lean back", leanTrace(noBack), "no lean back after the rest"},
        {"jittery", leanTrace(jittery), "sit stiller or lean further"},
        {"flick", leanTrace(flick), "was held only"},
        // Polled from t = 1, this would be 46 days of polls.
        {"late", "t_ms,x,y,z\n4000000000,32767,32767,25535\n4000009000,32767,32767,0\n",
         "the trace runs past 10 min"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Written anew for each case, so a change made by one case cannot show up in the next.
        const fs::path ini = writeFile("untouched.ini", "[TfmTurning]\nsbZmax_Value=60000\n");
        const ToolRun run =
            runTool({"suggest", "--ini", ini.string(), writeFile("cannot.csv", c.trace).string()});
        EXPECT_EQ(run.status, 2) << run.out << run.err;
        // The leading line break demands that the sentence starts a line of its own. The search
        // for the reason then begins at this position, so the same words earlier in the output do
        // not count.
        const auto said = run.out.find("\nNo values to suggest: ");
        ASSERT_NE(said, std::string::npos) << run.out;
        EXPECT_NE(run.out.find(c.says, said), std::string::npos) << run.out;
        EXPECT_EQ(valuesIn(run.out).size(), 0u) << run.out;
        EXPECT_EQ(slurp(ini), "[TfmTurning]\nsbZmax_Value=60000\n");
    }
}

TEST(SuggestCommand, IniTakesTheValuesInForceAndKeepsTheRestOfTheFile)
{
    LeanShape shape;
    shape.noise = 200;
    const fs::path trace = writeFile("ini-lean.csv", leanTrace(shape));
    // The section holds one of the five written keys, in its middle, and is followed by a blank
    // line and another section. That tests replacing a line in place, adding the missing ones, and
    // keeping foreign keys and CRLF line ends.
    const std::string before = "[TfmMain]\r\n"
                               "cbShowTrack_Checked=True\r\n"
                               "\r\n"
                               "[TfmTurning]\r\n"
                               "FormVersion=0\r\n"
                               "NormPos=351,0,702,394\r\n"
                               "sbZmax_Value=65500\r\n"
                               "seXZk_Value=120\r\n"
                               "HotKey_HotKey=49270\r\n"
                               "\r\n"
                               "[TfmSignZ]\r\n"
                               "NormPos=10,10,40,40\r\n";
    const fs::path ini = writeFile("Vistrel.ini", before);
    const ToolRun run = runTool({"suggest", "--ini", ini.string(), trace.string()});
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    const auto values = valuesIn(run.out);
    ASSERT_EQ(values.size(), 5u) << run.out;
    EXPECT_NE(run.out.find("Xz 120 %"), std::string::npos) << run.out;

    const std::string after = slurp(ini);
    // The sbZmax line changes where it stands. The other four keys follow the last line of the
    // section, before the blank line, so they do not slip into [TfmSignZ].
    const std::string expected = "[TfmMain]\r\n"
                                 "cbShowTrack_Checked=True\r\n"
                                 "\r\n"
                                 "[TfmTurning]\r\n"
                                 "FormVersion=0\r\n"
                                 "NormPos=351,0,702,394\r\n" +
                                 writtenLines(values, "\r\n", 0, 1) +
                                 "seXZk_Value=120\r\n"
                                 "HotKey_HotKey=49270\r\n" +
                                 writtenLines(values, "\r\n", 1) +
                                 "\r\n"
                                 "[TfmSignZ]\r\n"
                                 "NormPos=10,10,40,40\r\n";
    EXPECT_EQ(after, expected);

    // The file now replays as the flags do, and the values still hold with its Xz.
    const ToolRun fromFile = runTool({"replay", "--ini", ini.string(), trace.string()});
    std::vector<std::string> flags = replayFlags(values);
    flags.insert(flags.begin(), "replay");
    // The file also sets Xz to 120, which replayFlags does not carry; without --xzk the two
    // replays would run with different compensation.
    flags.insert(flags.end(), {"--xzk", "120", trace.string()});
    const ToolRun fromFlags = runTool(flags);
    ASSERT_EQ(fromFile.status, 0) << fromFile.err;
    EXPECT_EQ(fromFile.out, fromFlags.out);
    const Parts parts = partsOf(ticksOf(fromFile.out), shape);
    EXPECT_EQ(parts.keysAtRest, 0);
    EXPECT_EQ(parts.highestAtLeanIn, 6);
    EXPECT_EQ(parts.lowestAtLeanBack, -6);
}

TEST(SuggestCommand, IniThatIsMissingIsMadeAndOneThatIsReadOnlyIsLeftAlone)
{
    const fs::path trace = writeFile("ini-new.csv", leanTrace({}));
    const fs::path fresh = tool_run::privateDir() / "fresh.ini";
    // The folder lasts as long as the test program, so a repeated run could find the file from
    // before. Removing a path that does not exist is no error.
    fs::remove(fresh);
    const ToolRun made = runTool({"suggest", "--ini", fresh.string(), trace.string()});
    ASSERT_EQ(made.status, 0) << made.out << made.err;
    const auto values = valuesIn(made.out);
    ASSERT_EQ(values.size(), 5u);
    // A new file gets the section header, then the five keys in the order of kWritten, with plain
    // line feeds.
    EXPECT_EQ(slurp(fresh), "[TfmTurning]\n" + writtenLines(values, "\n"));

    // The file must be written before its mode changes, since writeFile opens it for writing. The
    // mode is restored at the end so that a repeated run can write it again.
    const fs::path locked = writeFile("locked.ini", "[TfmTurning]\nsbZmax_Value=60000\n");
    ::chmod(locked.c_str(), 0444);
    const ToolRun refused = runTool({"suggest", "--ini", locked.string(), trace.string()});
    // Status 1 tells a failed write from status 2, a trace that gives no values.
    EXPECT_EQ(refused.status, 1) << refused.out;
    EXPECT_NE(refused.err.find("cannot write " + locked.string()), std::string::npos)
        << refused.err;
    EXPECT_EQ(slurp(locked), "[TfmTurning]\nsbZmax_Value=60000\n");
    ::chmod(locked.c_str(), 0644);
}

TEST(SuggestCommand, HelpListsEveryCommandOnALineOfItsOwn)
{
    const ToolRun run = runTool({"--help"});
    EXPECT_EQ(run.status, 0);
    for (const char* command : {"devices", "record", "replay", "plot", "suggest"}) {
        // The name must start a line after two spaces and be followed by text that begins in lower
        // case, so a command merely mentioned in a sentence does not match.
        const std::regex line("(^|\n)  " + std::string(command) + " +[a-z][^\n]+\n");
        EXPECT_TRUE(std::regex_search(run.out, line)) << command << "\n" << run.out;
    }
    const ToolRun usage = runTool({"suggest", "--help"});
    EXPECT_EQ(usage.status, 0);
    // Searching backwards from position 0 can match nowhere else, so the output has to begin with
    // the usage line.
    EXPECT_EQ(usage.out.rfind("usage: vistrel-trace suggest", 0), 0u) << usage.out;
}

// The picture draws the suggestion and counts the keys both ways, as replay does.
TEST(SuggestCommand, PlotDrawsTheSuggestedRangeAndCountsTheKeys)
{
    LeanShape shape;
    shape.noise = 200;
    const fs::path trace = writeFile("plot-lean.csv", leanTrace(shape));
    const auto values = valuesIn(runTool({"suggest", trace.string()}).out);
    ASSERT_EQ(values.size(), 5u);
    // No mode is given to suggest, replay or plot in this test, so all of them run with their
    // default and the key counts can be compared.
    std::vector<std::string> flags = replayFlags(values);
    flags.insert(flags.begin(), "replay");
    flags.push_back(trace.string());
    const int keysNow = partsOf(ticksOf(runTool({"replay", trace.string()}).out), shape).keys;
    const int keysThen = partsOf(ticksOf(runTool(flags).out), shape).keys;

    const fs::path runtime = tool_run::privateDir() / "plot-runtime";
    fs::create_directories(runtime);
    // The XDG rules want the runtime directory open to its owner alone, mode 0700. The entry
    // passed to runTool goes ahead of the inherited environment.
    fs::permissions(runtime, fs::perms::owner_all);
    const fs::path svg = tool_run::privateDir() / "suggested.svg";
    // Standard input, which the picture and the suggestion both read.
    const ToolRun run = runTool({"plot", "--out", svg.string(), "-"}, slurp(trace),
                                {"XDG_RUNTIME_DIR=" + runtime.string()});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string picture = slurp(svg);
    EXPECT_NE(picture.find("suggested Z max " + std::to_string(values.at("Z max"))),
              std::string::npos);
    EXPECT_NE(picture.find("suggested Z min " + std::to_string(values.at("Z min"))),
              std::string::npos);
    EXPECT_NE(picture.find("keys sent: " + std::to_string(keysNow) + " with the values above, " +
                           std::to_string(keysThen) + " with the suggested"),
              std::string::npos);
    fs::remove_all(runtime);
}

} // namespace
