// The replay subcommand run as a program: output, exit status and messages.
#include "ToolRun.h"

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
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

// Room for the program and its libraries, and far less than the rows of weeks.
constexpr rlim_t kMemoryLimit = rlim_t{256} << 20;

// Two samples 49 days apart, as a clock that jumped leaves them.
constexpr const char* kGapTrace = "t_ms,x,y,z\n0,32767,32767,0\n4233600000,32767,32767,0\n";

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

// The example trace under three tunings, keys flowing in each: the rows as the replay printed
// them when its schedule moved into the program's engine, pinned by their count, their keys,
// the last row and a hash of every byte.
TEST(ReplayCommand, TheExampleReplaysAsItAlwaysHas)
{
    const auto fnv1a = [](const std::string& text) {
        uint64_t hash = 0xcbf29ce484222325;
        for (const char c : text) {
            hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001b3;
        }
        return hash;
    };
    const struct
    {
        std::vector<std::string> options;
        long rows;
        long f11;
        long f12;
        std::string lastRow;
        uint64_t hash;
    } cases[] = {
        {{}, 400, 5, 6, "8000,17683,-1,-", 0x484bb5093ef7beae},
        {{"--mode", "3", "--zmin", "44000", "--zmax", "52000", "--hysteresis", "10"},
         400,
         24,
         30,
         "8000,17683,-6,-",
         0xda256a44cfe35002},
        {{"--smooth", "64", "--mode", "13", "--radius", "70", "--zmin", "30000", "--zmax", "60000",
          "--hysteresis", "5"},
         400,
         19,
         25,
         "8000,17422,-6,-",
         0x9fca98c3032ef7c0},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = c.options;
        args.push_back(std::string(VISTREL_SOURCE_DIR) + "/tools/examples/lean.csv");
        const ToolRun run = replay(args);
        ASSERT_EQ(run.status, 0) << run.err;
        const auto count = [&run](const std::string& end) {
            long n = 0;
            for (std::size_t at = run.out.find(end); at != std::string::npos;
                 at = run.out.find(end, at + 1)) {
                ++n;
            }
            return n;
        };
        const std::string what = c.options.empty() ? "defaults" : c.options[1];
        EXPECT_EQ(count("\n") - 1, c.rows) << what;
        EXPECT_EQ(count(",F11\n"), c.f11) << what;
        EXPECT_EQ(count(",F12\n"), c.f12) << what;
        EXPECT_TRUE(run.out.ends_with("\n" + c.lastRow + "\n")) << what;
        EXPECT_EQ(fnv1a(run.out), c.hash) << what;
    }
}

TEST(ReplayCommand, SettingsFileAndUntil)
{
    const fs::path ini =
        writeFile("Vistrel.ini", "[TfmTurning]\nrgZtype_ItemIndex=0\nsbZmax_Value=50000\n");
    const ToolRun run = replay({"--ini", ini.string(), "--until", "40", "-"}, kLeanTrace);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "t_ms,zout,zstep,key\n20,42500,0,-\n40,69630,1,F11\n");
}

// A pipe is read once, and its settings count as a file's do.
TEST(ReplayCommand, SettingsFromAPipe)
{
    const fs::path fifo = tool_run::privateDir() / "settings-pipe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::thread writer([&fifo] {
        sigset_t pipeSignal;
        sigemptyset(&pipeSignal);
        sigaddset(&pipeSignal, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr); // a reader gone early is no matter
        const int fd = ::open(fifo.c_str(), O_WRONLY | O_CLOEXEC);
        const std::string text = "[TfmTurning]\nrgZtype_ItemIndex=2\n"; // Z control off
        if (fd >= 0) {
            (void)!::write(fd, text.data(), text.size());
            ::close(fd);
        }
    });
    const ToolRun run = replay({"--ini", fifo.string(), "--until", "40", "-"}, kLeanTrace);
    // Should the tool never have opened it, the writer is let go.
    const int release = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    writer.join();
    ::close(release);
    fs::remove(fifo);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "t_ms,zout,zstep,key\n20,42500,0,-\n40,69630,0,-\n");
}

// Weeks of rows are never held: they stream out in bounded memory as they are made, and a
// reader that closes the pipe ends the run.
TEST(ReplayCommand, AGapOfWeeksStreamsInBoundedMemory)
{
    const fs::path trace = writeFile("gap.csv", kGapTrace);
    const fs::path err = tool_run::privateDir() / "gap-stderr";
    int out = -1;
    const pid_t pid = tool_run::startLimited({"replay", trace.string()}, kMemoryLimit, out, err);
    ASSERT_GT(pid, 0);
    std::string text;
    char block[65536];
    ssize_t n = 0;
    while (text.size() < (std::size_t{4} << 20) && (n = ::read(out, block, sizeof block)) > 0) {
        text.append(block, static_cast<std::size_t>(n));
    }
    ::close(out);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGPIPE)
        << "status " << status << ": " << tool_run::slurp(err);
    ASSERT_GE(text.size(), std::size_t{4} << 20) << tool_run::slurp(err);
    // A row every tick from the first on, ZOut settled on the lean held.
    std::istringstream rows(text);
    std::string line;
    std::getline(rows, line);
    EXPECT_EQ(line, "t_ms,zout,zstep,key");
    long long expected = 20;
    long long settledRows = 0;
    while (std::getline(rows, line) && !rows.eof()) {
        ASSERT_EQ(line.rfind(std::to_string(expected) + ",", 0), 0u) << line;
        settledRows += line == std::to_string(expected) + ",69630,5,-";
        expected += 20;
    }
    EXPECT_GT(settledRows, 100000);
}

// Rows go out as they are made: a bad line stops the replay with what came before it out.
TEST(ReplayCommand, BadInputFailsWithOneLine)
{
    const std::string late = std::string(kLeanTrace) + "120,1,2\n";
    const std::string header = "t_ms,zout,zstep,key\n";
    const struct
    {
        std::vector<std::string> args;
        std::string stdinText;
        std::string message;
        std::string out;
    } cases[] = {
        {{"-"},
         late,
         "vistrel-trace replay: stdin:6: malformed line",
         header + "20,42500,0,-\n40,69630,1,F11\n60,69630,2,F11\n80,69630,3,F11\n"},
        {{"-"},
         "0,1,2,3\n10,1,2,65536\n",
         "vistrel-trace replay: stdin:2: reading z = 65536 outside",
         header},
        {{"-"},
         "10,1,2,3\n9,1,2,3\n",
         "vistrel-trace replay: stdin:2: time goes backwards",
         header},
        {{"--hysteresis", "101", "-"},
         "",
         "vistrel-trace replay: --hysteresis: 101 is outside",
         ""},
        {{"--fast", "-"}, "", "vistrel-trace replay: unknown option --fast", ""},
        {{"--zmin", "40000", "--zmax", "40000", "-"},
         "",
         "vistrel-trace replay: Zmax (--zmax)",
         ""},
        {{"/nonexistent/trace.csv"},
         "",
         "vistrel-trace replay: cannot read /nonexistent/trace.csv",
         ""},
        {{tool_run::privateDir().string()},
         "",
         "vistrel-trace replay: " + tool_run::privateDir().string(),
         header},
        // What a terminal would act on is shown, not sent.
        {{"-"},
         "0,1,2,3\n\x1b]0;owned\x07\\\xc3\n",
         "vistrel-trace replay: stdin:2: malformed line, expected t_ms,x,y,z: "
         "\"\\x1b]0;owned\\x07\\\\\\xc3\"\n",
         header},
        // A line without end is refused once it is longer than any a trace holds.
        {{"-"},
         "t_ms,x,y,z\n#" + std::string(70000, 'x'),
         "vistrel-trace replay: stdin:2: line longer than 65536 bytes\n",
         header},
    };
    for (const auto& c : cases) {
        const ToolRun run = replay(c.args, c.stdinText);
        EXPECT_EQ(run.status, 2) << c.message;
        EXPECT_EQ(run.out, c.out) << c.message;
        EXPECT_EQ(run.err.rfind(c.message, 0), 0u) << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    }
}
