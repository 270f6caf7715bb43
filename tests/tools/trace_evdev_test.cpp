// vistrel-trace on emulated kernel input devices, as a pilot checks a head tracker by hand:
// `devices` lists it with what the kernel reports, `record` writes every value of a lean.
#include "EvdevBed.h"
#include "tests/tools/ToolRun.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using vistrel::testing::EvdevBed;
using vistrel::testing::EvdevDeviceSetup;

using tool_run::finishTool;
using tool_run::slurp;
using tool_run::startTool;

class TraceEvdevTest : public ::testing::Test
{
protected:
    void TearDown() override { unsetenv("SDL_JOYSTICK_DISABLE_UDEV"); }

    std::string devices()
    {
        const fs::path out = dir / "devices.txt";
        EXPECT_EQ(finishTool(startTool({"devices"}, {}, out, {})), 0);
        return slurp(out);
    }

    // Waits until a report written after `before` reads is taken by a read, and a poll done
    // with it: SDL reads on until the node is empty, so the next value written while that poll
    // still reads would share its row.
    static bool waitTaken(EvdevBed& bed, int node, unsigned long before)
    {
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        EvdevBed::Reads reads;
        while ((reads = bed.reads(node)).taken <= before) {
            if (std::chrono::steady_clock::now() > deadline) {
                return false;
            }
            std::this_thread::sleep_for(1ms);
        }
        // Nothing new is queued, so two more reads mean the poll that took it has ended.
        while (bed.reads(node).calls < reads.calls + 2) {
            if (std::chrono::steady_clock::now() > deadline) {
                return false;
            }
            std::this_thread::sleep_for(1ms);
        }
        return true;
    }

    // Records a lean of the device at node with the tool and checks every value arrived.
    void recordLean(EvdevBed& bed, int node)
    {
        bed.move(node, 32767, 32767, 25535); // at rest before the recording starts
        const fs::path trace = dir / "lean.csv";
        const pid_t tool = startTool({"record", "--id", "0", "--out", trace.string()}, {},
                                     dir / "out.txt", dir / "progress.txt");
        ASSERT_GT(tool, 0);

        // The first row is written once the tool says so; reads of the node cannot tell, as
        // SDL reads a node first with the first row's poll, the service a step earlier.
        const auto started = std::chrono::steady_clock::now() + 10s;
        while (slurp(dir / "progress.txt").find(" 1 rows") == std::string::npos &&
               std::chrono::steady_clock::now() < started) {
            std::this_thread::sleep_for(1ms);
        }
        std::vector<int> lean;
        for (int z = 20000; z >= 0; z -= 4000) {
            lean.push_back(z);
        }
        for (int z = 2000; z <= 26000; z += 6000) {
            lean.push_back(z);
        }
        for (int z : lean) {
            const unsigned long before = bed.reads(node).taken;
            bed.move(node, 32767, 32767, z);
            ASSERT_TRUE(waitTaken(bed, node, before)) << "z " << z;
        }
        std::this_thread::sleep_for(20ms); // a poll or two to write the last row
        kill(tool, SIGINT);
        ASSERT_EQ(finishTool(tool), 0) << slurp(dir / "out.txt") << slurp(dir / "progress.txt");

        std::istringstream rows(slurp(trace));
        std::string line;
        ASSERT_TRUE(std::getline(rows, line));
        EXPECT_EQ(line, "t_ms,x,y,z");
        std::vector<int> zs;
        while (std::getline(rows, line)) {
            int t = 0, x = 0, y = 0, z = 0;
            ASSERT_EQ(std::sscanf(line.c_str(), "%d,%d,%d,%d", &t, &x, &y, &z), 4) << line;
            EXPECT_EQ(x, 32767);
            EXPECT_EQ(y, 32767);
            zs.push_back(z);
        }
        std::vector<int> expected{25535};
        expected.insert(expected.end(), lean.begin(), lean.end());
        EXPECT_EQ(zs, expected);
    }

    TempDir dir;
};

TEST_F(TraceEvdevTest, DevicesListsTheHeadTrackerAsTheKernelReportsIt)
{
    struct Case
    {
        bool udev;
        bool button;
        std::string listed;
    };
    const Case cases[] = {
        {true, true, "ID 0  mid 0965  pid 0054  axes 3  buttons 1  Vistrel ver 5.4\n"},
        {true, false, "ID 0  mid 0965  pid 0054  axes 3  buttons 0  Vistrel ver 5.4\n"},
        {false, true, "ID 0  mid 0965  pid 0054  axes 3  buttons 1  Vistrel ver 5.4\n"},
        {false, false, "ID 0  mid 0965  pid 0054  axes 3  buttons 0  Vistrel ver 5.4\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.udev ? "udev" : "no udev") + (c.button ? "" : ", no button"));
        EvdevBed bed(c.udev);
        if (!c.udev) {
            setenv("SDL_JOYSTICK_DISABLE_UDEV", "1", 1);
        }
        EXPECT_EQ(devices(), "No joystick at IDs 0..15.\n");
        EvdevDeviceSetup setup;
        setup.button = c.button;
        const int node = bed.plug(setup);
        EXPECT_EQ(devices(), c.listed);
        bed.unplug(node);
        unsetenv("SDL_JOYSTICK_DISABLE_UDEV");
    }
}

// Each value of the lean is written to the node once the tool has taken the one before, so
// a slow machine stretches the lean but cannot merge two values. A head tracker with a button
// found through udev, and one without where SDL scans /dev/input itself.
TEST_F(TraceEvdevTest, RecordWritesEveryValueOfALean)
{
    for (const bool udev : {true, false}) {
        SCOPED_TRACE(udev ? "udev, a button" : "no udev, no button");
        EvdevBed bed(udev);
        if (!udev) {
            setenv("SDL_JOYSTICK_DISABLE_UDEV", "1", 1);
        }
        EvdevDeviceSetup setup;
        setup.button = udev;
        const int node = bed.plug(setup);
        recordLean(bed, node);
        unsetenv("SDL_JOYSTICK_DISABLE_UDEV");
    }
}

// A recording ended from outside keeps every row it made: killed outright, each row is
// already in the file; hung up (the terminal closed), it ends as Ctrl+C ends it.
TEST_F(TraceEvdevTest, ARecordingEndedFromOutsideKeepsItsRows)
{
    for (const int signal : {SIGKILL, SIGHUP}) {
        SCOPED_TRACE(strsignal(signal));
        EvdevBed bed;
        const int node = bed.plug();
        bed.move(node, 32767, 32767, 25535);
        const fs::path trace = dir / "killed.csv";
        const fs::path progress = dir / "progress.txt";
        const pid_t tool = startTool({"record", "--id", "0", "--out", trace.string()}, {},
                                     dir / "out.txt", progress);
        ASSERT_GT(tool, 0);
        const auto started = std::chrono::steady_clock::now() + 20s;
        while (slurp(progress).find(" 1 rows") == std::string::npos &&
               std::chrono::steady_clock::now() < started) {
            std::this_thread::sleep_for(1ms);
        }
        // Each value once the tool has taken the one before.
        const std::vector<int> lean{20000, 10000, 0};
        for (const int z : lean) {
            const unsigned long before = bed.reads(node).taken;
            bed.move(node, 32767, 32767, z);
            EXPECT_TRUE(waitTaken(bed, node, before)) << "z " << z;
        }
        // The progress line comes once a second: wait until it has seen all four rows.
        const auto deadline = std::chrono::steady_clock::now() + 30s;
        while (slurp(progress).find(" 4 rows") == std::string::npos &&
               std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(5ms);
        }
        EXPECT_NE(slurp(progress).find(" 4 rows"), std::string::npos) << slurp(progress);
        kill(tool, signal);
        const int status = finishTool(tool);
        EXPECT_EQ(status, signal == SIGKILL ? -1 : 0) << slurp(progress);

        std::istringstream rows(slurp(trace));
        std::string line;
        std::getline(rows, line);
        EXPECT_EQ(line, "t_ms,x,y,z");
        std::vector<int> zs;
        while (std::getline(rows, line)) {
            int t = 0, x = 0, y = 0, z = 0;
            ASSERT_EQ(std::sscanf(line.c_str(), "%d,%d,%d,%d", &t, &x, &y, &z), 4) << line;
            zs.push_back(z);
        }
        EXPECT_EQ(zs, (std::vector<int>{25535, 20000, 10000, 0}));
    }
}

// A head tracker this user may not read: the tool names its node and why, and fails while
// nothing at all can be listed; a readable one beside it is listed as ever.
TEST_F(TraceEvdevTest, DevicesNamesANodeItMayNotRead)
{
    for (const bool udev : {true, false}) {
        SCOPED_TRACE(udev ? "udev" : "no udev");
        EvdevBed bed(udev);
        if (!udev) {
            setenv("SDL_JOYSTICK_DISABLE_UDEV", "1", 1);
        }
        const int hidden = bed.plug();
        bed.setReadable(hidden, false);
        const fs::path out = dir / "devices.txt";
        const fs::path err = dir / "devices-err.txt";
        EXPECT_EQ(finishTool(startTool({"devices"}, {}, out, err)), 1);
        EXPECT_EQ(slurp(out), "No joystick at IDs 0..15.\n");
        const std::string reason =
            "vistrel-trace devices: " + bed.node(hidden) + ": permission denied\n";
        EXPECT_EQ(slurp(err).rfind(reason, 0), 0u) << slurp(err);
        EXPECT_NE(slurp(err).find("README"), std::string::npos) << slurp(err);

        EvdevDeviceSetup readable;
        readable.name = "Vistrel other";
        bed.plug(readable);
        EXPECT_EQ(finishTool(startTool({"devices"}, {}, out, err)), 0);
        EXPECT_EQ(slurp(out).rfind("ID 0  mid 0965  pid 0054  axes 3  buttons 1", 0), 0u)
            << slurp(out);
        EXPECT_EQ(slurp(err).rfind(reason, 0), 0u) << slurp(err);
        unsetenv("SDL_JOYSTICK_DISABLE_UDEV");
    }
}

} // namespace
