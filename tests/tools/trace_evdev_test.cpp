// vistrel-trace on emulated kernel input devices, as a pilot checks a head tracker by hand:
// `devices` lists it with what the kernel reports, `record` writes every value of a lean.
#include "EvdevBed.h"
#include "tests/tools/ToolRun.h"

#include <chrono>
#include <csignal>
#include <cstdio>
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

    // Records a lean of the device at node with the tool and checks every value arrived.
    void recordLean(EvdevBed& bed, int node)
    {
        bed.move(node, 32767, 32767, 25535); // at rest before the recording starts
        const fs::path trace = dir / "lean.csv";
        const pid_t tool = startTool({"record", "--id", "0", "--out", trace.string()}, {},
                                     dir / "out.txt", dir / "progress.txt");
        ASSERT_GT(tool, 0);

        // Taken by a read, and a poll done with it: SDL reads on until the node is empty, so
        // the next value written while that poll still reads would share its row.
        const auto waitTaken = [&](unsigned long before) {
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
        };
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
            ASSERT_TRUE(waitTaken(before)) << "z " << z;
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

} // namespace
