// The joystick service on emulated kernel input devices, through SDL's Linux backend as a
// real head tracker takes it: found through udev, or by scanning /dev/input where SDL runs
// without udev (containers, sandboxes, SDL_JOYSTICK_DISABLE_UDEV). Identity and values as
// the device reports them, a head tracker without any button, plug and unplug, and what the
// watches of the event node and of plugging cost at rest and tell in motion.
#include "EvdevBed.h"
#include "platform/Joystick.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <thread>

namespace vistrel::platform {
namespace {

using namespace std::chrono_literals;
using testing::EvdevBed;
using testing::EvdevDeviceSetup;

enum class Path
{
    Udev,
    Scan
};

std::string pathName(const ::testing::TestParamInfo<Path>& info)
{
    return info.param == Path::Udev ? "Udev" : "Scan";
}

// The program's process settings and its event loop, made once.
QCoreApplication& eventLoop()
{
    static const bool prepared = (prepareJoystickProcess(), true);
    Q_UNUSED(prepared)
    static int argc = 1;
    static char name[] = "joystick_evdev_test";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

class EvdevJoystickTest : public ::testing::TestWithParam<Path>
{
protected:
    void SetUp() override
    {
        eventLoop();
        if (GetParam() == Path::Scan) {
            setenv("SDL_JOYSTICK_DISABLE_UDEV", "1", 1);
        }
    }
    void TearDown() override
    {
        joystick.reset(); // SDL lets go of the nodes before the bed takes them away
        unsetenv("SDL_JOYSTICK_DISABLE_UDEV");
    }

    void start() { joystick = createJoystick(); }

    // The usual head tracker, with or without its button, plugged before the service starts.
    int plugAndStart(bool button)
    {
        EvdevDeviceSetup setup;
        setup.button = button;
        const int node = bed.plug(setup);
        start();
        return node;
    }

    // One poll as the program makes it: the event loop's round, then a read.
    bool poll(unsigned id, JoyInfo& info)
    {
        QCoreApplication::processEvents();
        return joystick->readPosition(id, info);
    }

    // Runs the event loop until it has nothing left to do, as it would before it sleeps;
    // false if it keeps finding work.
    static bool settled()
    {
        auto* loop = QAbstractEventDispatcher::instance();
        for (int round = 0; round < 1000; ++round) {
            if (!loop->processEvents(QEventLoop::AllEvents)) {
                return true;
            }
        }
        return false;
    }

    // Runs the event loop, and nothing else, until the condition holds or a generous while
    // has passed.
    template <typename Condition> static bool waitFor(Condition condition)
    {
        const auto deadline = std::chrono::steady_clock::now() + 5s;
        while (!condition()) {
            if (std::chrono::steady_clock::now() > deadline) {
                return false;
            }
            QCoreApplication::processEvents();
            std::this_thread::sleep_for(1ms);
        }
        return true;
    }

    // Polls until the device at id reads x, y, z (the bed reports them in 0..65535, as the
    // service does), or a generous while has passed.
    bool follows(unsigned id, int x, int y, int z)
    {
        const auto deadline = std::chrono::steady_clock::now() + 5s;
        JoyInfo info;
        do {
            if (poll(id, info) && info.wXpos == static_cast<unsigned>(x) &&
                info.wYpos == static_cast<unsigned>(y) && info.wZpos == static_cast<unsigned>(z)) {
                return true;
            }
            std::this_thread::sleep_for(1ms);
        } while (std::chrono::steady_clock::now() < deadline);
        return false;
    }

    bool present(unsigned id)
    {
        JoyInfo info;
        return poll(id, info);
    }

    // Polls until the device at id is present (or not).
    bool waitPresent(unsigned id, bool wanted)
    {
        const auto deadline = std::chrono::steady_clock::now() + 5s;
        do {
            if (present(id) == wanted) {
                return true;
            }
            std::this_thread::sleep_for(1ms);
        } while (std::chrono::steady_clock::now() < deadline);
        return false;
    }

    EvdevBed bed{GetParam() == Path::Udev};
    std::unique_ptr<Joystick> joystick;
};

INSTANTIATE_TEST_SUITE_P(Paths, EvdevJoystickTest, ::testing::Values(Path::Udev, Path::Scan),
                         pathName);

// With a trigger, and with no button at all: udev calls the latter an accelerometer and SDL's
// own guess without udev drops it; either way it is the head tracker, listed once.
TEST_P(EvdevJoystickTest, FoundAndReadLikeHardwareWithOrWithoutAButton)
{
    for (const bool button : {true, false}) {
        SCOPED_TRACE(button ? "with a button" : "without a button");
        const int node = plugAndStart(button);
        ASSERT_TRUE(waitPresent(0, true));
        EXPECT_FALSE(present(1)) << "listed twice";
        JoyCaps caps;
        joystick->readCaps(0, caps);
        EXPECT_EQ(caps.wMid, 0x0965);
        EXPECT_EQ(caps.wPid, 0x0054);
        EXPECT_EQ(std::string(caps.szPname, strnlen(caps.szPname, sizeof caps.szPname)),
                  "Vistrel head tracker");
        EXPECT_EQ(caps.wNumAxes, 3u);
        EXPECT_EQ(caps.wNumButtons, button ? 1u : 0u);
        for (const auto& [x, y, z] : {std::tuple{32768, 32768, 25535},
                                      {1000, 60000, 0},
                                      {65535, 0, 65535},
                                      {40000, 30000, 12345}}) {
            bed.move(node, x, y, z);
            EXPECT_TRUE(follows(0, x, y, z)) << x << " " << y << " " << z;
        }
        joystick.reset();
        bed.unplug(node);
    }
}

// A device's own range is spread over the whole scale, to the same step on either path: the
// udev path is SDL's own reading of the device, the scan path reads the buttonless one here.
TEST_P(EvdevJoystickTest, AButtonlessDevicesRangeReadsAsSdlScalesIt)
{
    EvdevDeviceSetup setup;
    setup.button = false;
    setup.minimum = -100;
    setup.maximum = 100;
    const int node = bed.plug(setup);
    start();
    ASSERT_TRUE(waitPresent(0, true));
    struct Move
    {
        int x, y, z;             // as the device reports them
        int readX, readY, readZ; // as the program reads them
    };
    // The middle of an even range falls half a step short of SDL's centre, as in SDL.
    for (const Move& m :
         {Move{-100, 100, 37, 0, 65535, 44891}, Move{0, -63, 1, 32767, 12124, 33095},
          Move{99, -99, -100, 65207, 328, 0}}) {
        bed.move(node, m.x, m.y, m.z);
        EXPECT_TRUE(follows(0, m.readX, m.readY, m.readZ)) << m.x << " " << m.y << " " << m.z;
    }
}

// The ID stays with the device while it is plugged in, waits for it while it is away, and
// reading resumes when it is back; another device keeps its own ID all along. With a button
// or without.
TEST_P(EvdevJoystickTest, UnpluggedAndPluggedBackUnderTheSameId)
{
    for (const bool button : {true, false}) {
        SCOPED_TRACE(button ? "with a button" : "without a button");
        EvdevDeviceSetup other;
        other.vendor = 0x045e;
        other.product = 0x0001;
        other.name = "Game pad";
        EvdevDeviceSetup head;
        head.button = button;
        const int first = bed.plug(head);
        const int second = bed.plug(other);
        start();
        ASSERT_TRUE(present(0) && present(1));
        EXPECT_FALSE(present(2)) << "listed twice";
        // SDL lists the devices in an order of its own; the IDs follow it.
        JoyCaps caps;
        joystick->readCaps(0, caps);
        const unsigned headId = caps.wMid == 0x0965 ? 0 : 1;
        const unsigned otherId = 1 - headId;
        joystick->readCaps(otherId, caps);
        ASSERT_EQ(caps.wMid, 0x045e);
        bed.move(second, 10000, 20000, 30000);
        ASSERT_TRUE(follows(otherId, 10000, 20000, 30000));
        bed.move(first, 50000, 40000, 45000);
        ASSERT_TRUE(follows(headId, 50000, 40000, 45000));

        for (int cycle = 0; cycle < 3; ++cycle) {
            SCOPED_TRACE(cycle);
            bed.unplug(first);
            EXPECT_TRUE(waitPresent(headId, false));
            EXPECT_TRUE(follows(otherId, 10000, 20000, 30000));
            ASSERT_EQ(bed.plug(head), first);
            ASSERT_TRUE(waitPresent(headId, true));
            EXPECT_FALSE(present(2)) << "listed twice";
            joystick->readCaps(headId, caps);
            EXPECT_EQ(caps.wMid, 0x0965);
            EXPECT_EQ(caps.wNumAxes, 3u);
            bed.move(first, 10000 + cycle, 20000, 30000);
            EXPECT_TRUE(follows(headId, 10000 + cycle, 20000, 30000));
        }
        joystick.reset();
        bed.unplug(first);
        bed.unplug(second);
    }
}

// At rest nothing reads the device's node. In motion each report, or each bunch of reports
// that arrived together, calls the speak handler once, with one read of the node; the read
// that follows shows the newest values, without the event loop running in between.
TEST_P(EvdevJoystickTest, NodeLeftAloneAtRestAndEveryReportSpeaks)
{
    for (const bool button : {true, false}) {
        SCOPED_TRACE(button ? "with a button" : "without a button");
        const int node = plugAndStart(button);
        int speaks = 0;
        joystick->setSpeakHandler([&speaks] { ++speaks; });
        // SDL passes an axis on only once it has moved by more than 1/80 of its half range
        // since the device was opened: the first moves are large.
        bed.move(node, 5000, 6000, 7000);
        ASSERT_TRUE(follows(0, 5000, 6000, 7000));
        ASSERT_TRUE(settled());
        EXPECT_TRUE(joystick->watchedAt(0));

        const auto atRest = bed.reads(node).calls;
        JoyInfo info;
        for (int i = 0; i < 300; ++i) {
            ASSERT_TRUE(poll(0, info));
            std::this_thread::sleep_for(1ms); // as long as a poller would wait
        }
        EXPECT_EQ(bed.reads(node).calls, atRest) << "read at rest";
        speaks = 0;

        struct Motion
        {
            int bunches;
            int reports; // written together, before the event loop runs again
        };
        int value = 1000;
        for (const Motion& m : {Motion{40, 1}, Motion{10, 3}, Motion{5, 8}}) {
            SCOPED_TRACE(std::to_string(m.reports) + " reports together");
            for (int bunch = 0; bunch < m.bunches; ++bunch) {
                for (int report = 0; report < m.reports; ++report) {
                    ++value;
                    bed.move(node, value, 2 * value, 3 * value);
                }
                const auto before = bed.reads(node);
                ASSERT_TRUE(waitFor([&speaks] { return speaks > 0; })) << "bunch " << bunch;
                ASSERT_TRUE(settled());
                EXPECT_EQ(speaks, 1) << "bunch " << bunch;
                speaks = 0;
                ASSERT_TRUE(joystick->readPosition(0, info));
                EXPECT_EQ(info.wXpos, static_cast<unsigned>(value)) << "bunch " << bunch;
                EXPECT_EQ(info.wZpos, static_cast<unsigned>(3 * value)) << "bunch " << bunch;
                // Reads that find nothing: SDL's last (it reads on until the node is empty),
                // none of the watch's.
                const auto after = bed.reads(node);
                EXPECT_LE((after.calls - after.taken) - (before.calls - before.taken), 1u)
                    << "bunch " << bunch;
            }
        }
        joystick->setSpeakHandler({});
        joystick.reset();
        bed.unplug(node);
    }
}

// A device plugged in at an empty ID, and pulled out, is told by the devices-changed handler
// with no read of the devices in between; with nothing left to tell, the event loop rests.
TEST_P(EvdevJoystickTest, PlugAndUnplugAreToldWithoutAnyRead)
{
    start();
    int changes = 0;
    joystick->setDevicesChangedHandler([&changes] { ++changes; });
    ASSERT_TRUE(settled());
    EXPECT_TRUE(joystick->watchedAt(0)) << "an empty ID while plugging is watched";
    for (const bool button : {true, false}) {
        SCOPED_TRACE(button ? "with a button" : "without a button");
        EvdevDeviceSetup setup;
        setup.button = button;
        const int node = bed.plug(setup);
        bed.move(node, 4000, 5000, 6000); // where it rests when it is found
        ASSERT_TRUE(waitFor([&changes] { return changes > 0; })) << "plug not told";
        changes = 0;
        JoyInfo info;
        ASSERT_TRUE(joystick->readPosition(0, info));
        EXPECT_EQ(info.wXpos, 4000u);
        EXPECT_EQ(info.wZpos, 6000u);
        EXPECT_TRUE(joystick->watchedAt(0));
        bed.move(node, 14000, 15000, 16000);
        EXPECT_TRUE(follows(0, 14000, 15000, 16000));
        ASSERT_TRUE(settled());
        changes = 0;

        bed.unplug(node);
        ASSERT_TRUE(waitFor([&changes] { return changes > 0; })) << "unplug not told";
        EXPECT_TRUE(settled()) << "the event loop keeps running after the unplug";
        changes = 0;
        EXPECT_FALSE(present(0));
        EXPECT_TRUE(joystick->watchedAt(0));
    }
    joystick->setDevicesChangedHandler({});
}

// A device nobody reads (a flight stick beside the head tracker) speaks once and then costs
// nothing while the head tracker is read; read, it shows its newest values and speaks again.
TEST_P(EvdevJoystickTest, ADeviceNobodyReadsFallsSilent)
{
    EvdevDeviceSetup other;
    other.vendor = 0x045e;
    other.product = 0x0001;
    other.name = "Flight stick";
    bed.plug();
    const int stick = bed.plug(other);
    start();
    ASSERT_TRUE(present(0) && present(1));
    JoyCaps caps;
    joystick->readCaps(0, caps);
    const unsigned headId = caps.wMid == 0x0965 ? 0 : 1;
    const unsigned stickId = 1 - headId;
    int speaks = 0;
    joystick->setSpeakHandler([&speaks] { ++speaks; });
    ASSERT_TRUE(settled());

    const auto before = bed.reads(stick).calls;
    JoyInfo info;
    for (int report = 1; report <= 20; ++report) {
        bed.move(stick, 1000 * report, 2000, 3000);
        ASSERT_TRUE(settled());
        ASSERT_TRUE(joystick->readPosition(headId, info));
    }
    EXPECT_EQ(speaks, 1);
    // The watch's read that spoke, and the one that found it still unread.
    EXPECT_LE(bed.reads(stick).calls - before, 2u);

    ASSERT_TRUE(joystick->readPosition(stickId, info));
    EXPECT_EQ(info.wXpos, 20000u);
    ASSERT_TRUE(settled());
    speaks = 0;
    bed.move(stick, 30000, 2000, 3000);
    ASSERT_TRUE(waitFor([&speaks] { return speaks > 0; }));
    ASSERT_TRUE(joystick->readPosition(stickId, info));
    EXPECT_EQ(info.wXpos, 30000u);
    joystick->setSpeakHandler({});
}

// Without an event loop nothing watches: every ID is to be polled.
TEST_P(EvdevJoystickTest, NothingIsWatchedWithoutAnEventLoop)
{
    const int node = bed.plug();
    // A thread of its own has no event loop; the service lives and dies there.
    std::thread([this, node] {
        auto unwatched = createJoystick();
        JoyInfo info;
        EXPECT_TRUE(unwatched->readPosition(0, info));
        EXPECT_FALSE(unwatched->watchedAt(0));
        EXPECT_FALSE(unwatched->watchedAt(1));
        bed.move(node, 7000, 8000, 9000);
        EXPECT_TRUE(unwatched->readPosition(0, info));
        EXPECT_EQ(info.wZpos, 9000u) << "read without any watch";
    }).join();
}

// A user's SDL_ACCELEROMETER_AS_JOYSTICK=0 hides accelerometers from games; it must not hide
// the head tracker that udev (or SDL's own guess) takes for one.
TEST_P(EvdevJoystickTest, AButtonlessHeadTrackerStaysWhenAccelerometersAreHidden)
{
    setenv("SDL_ACCELEROMETER_AS_JOYSTICK", "0", 1);
    const int node = plugAndStart(false);
    bed.move(node, 4000, 5000, 6000);
    EXPECT_TRUE(follows(0, 4000, 5000, 6000));
    unsetenv("SDL_ACCELEROMETER_AS_JOYSTICK");
}

} // namespace
} // namespace vistrel::platform
