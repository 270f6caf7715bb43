// The replay subcommand run as a program: output, exit status and messages.
#include "ToolRun.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using tool_run::ToolRun;
using tool_run::writeFile;

// Runs `vistrel-trace replay args...` with stdinText on its standard input.
ToolRun replay(std::vector<std::string> args, const std::string& stdinText = "")
{
    args.insert(args.begin(), "replay");
    return tool_run::runTool(args, stdinText);
}

constexpr const char* kLeanTrace = "t_ms,x,y,z\n"
                                   "# a lean toward the screen and back, head centred\n"
                                   "0,32767,32767,25535\n"
                                   "30,32767,32767,0\n"
                                   "100,32767,32767,25535\n";

} // namespace

TEST(ReplayCommand, ReplaysAFileAndStandardInputAlike)
{
    // Input Z 40000 gives 42500 at the default compensation; 65535 gives 69630.
    const std::string expected = "t_ms,zout,zstep,key\n"
                                 "20,42500,0,-\n"
                                 "40,69630,1,F11\n"
                                 "60,69630,2,F11\n"
                                 "80,69630,3,F11\n"
                                 "100,42500,2,F12\n";
    const fs::path trace = writeFile("lean.csv", kLeanTrace);
    const ToolRun fromFile = replay({"--mode", "3", trace.string()});
    EXPECT_EQ(fromFile.status, 0) << fromFile.err;
    EXPECT_EQ(fromFile.out, expected);
    EXPECT_EQ(fromFile.err, "");

    const ToolRun fromStdin = replay({"--mode=3", "-"}, kLeanTrace);
    EXPECT_EQ(fromStdin.status, 0) << fromStdin.err;
    EXPECT_EQ(fromStdin.out, expected);
}

TEST(ReplayCommand, SettingsFileAndUntil)
{
    const fs::path ini =
        writeFile("Vistrel.ini", "[TfmTurning]\nrgZtype_ItemIndex=0\nsbZmax_Value=50000\n");
    const ToolRun run = replay({"--ini", ini.string(), "--until", "40", "-"}, kLeanTrace);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "t_ms,zout,zstep,key\n20,42500,0,-\n40,69630,1,F11\n");
}

TEST(ReplayCommand, BadInputFailsWithOneLineAndNoOutput)
{
    const std::string late = std::string(kLeanTrace) + "120,1,2\n";
    const struct
    {
        std::vector<std::string> args;
        std::string stdinText;
        std::string message;
    } cases[] = {
        {{"-"}, late, "vistrel-trace replay: stdin:6: malformed line"},
        {{"-"},
         "0,1,2,3\n10,1,2,65536\n",
         "vistrel-trace replay: stdin:2: reading z = 65536 outside"},
        {{"-"}, "10,1,2,3\n9,1,2,3\n", "vistrel-trace replay: stdin:2: time goes backwards"},
        {{"--hysteresis", "101", "-"}, "", "vistrel-trace replay: --hysteresis: 101 is outside"},
        {{"--fast", "-"}, "", "vistrel-trace replay: unknown option --fast"},
        {{"--zmin", "40000", "--zmax", "40000", "-"}, "", "vistrel-trace replay: Zmax (--zmax)"},
        {{"/nonexistent/trace.csv"},
         "",
         "vistrel-trace replay: cannot read /nonexistent/trace.csv"},
        {{tool_run::privateDir().string()},
         "",
         "vistrel-trace replay: " + tool_run::privateDir().string()},
    };
    for (const auto& c : cases) {
        const ToolRun run = replay(c.args, c.stdinText);
        EXPECT_EQ(run.status, 2) << c.message;
        EXPECT_EQ(run.out, "") << c.message;
        EXPECT_EQ(run.err.rfind(c.message, 0), 0u) << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    }
}
