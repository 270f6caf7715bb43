// The SDL joystick service against SDL's own virtual devices, so no hardware is needed
// and real devices on the machine stay out of the way. Built twice: as it is, and with an
// event loop (VISTREL_JOYSTICK_WATCHED), where devices at rest are left alone between looks
// and the loop runs before each poll, as it does between the program's polls.
#include "platform/Joystick.h"
#include "platform/fake/FakeJoystick.h"
#include "platform/sdl/VirtualJoystick.h"

#include <QCoreApplication>
#include <chrono>
#include <csignal>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <thread>

namespace vistrel::platform {
namespace {

using sdl::VirtualJoystick;
using sdl::VirtualJoystickSetup;

VirtualJoystickSetup setup(std::uint16_t vendor, std::uint16_t product, std::string name = "stick",
                           int axes = 3, int buttons = 0)
{
    VirtualJoystickSetup s;
    s.vendor = vendor;
    s.product = product;
    s.name = std::move(name);
    s.axes = axes;
    s.buttons = buttons;
    return s;
}

std::string nameOf(const JoyCaps& caps)
{
    return std::string(caps.szPname, strnlen(caps.szPname, sizeof caps.szPname));
}

bool sameInfo(const JoyInfo& a, const JoyInfo& b)
{
    return a.wXpos == b.wXpos && a.wYpos == b.wYpos && a.wZpos == b.wZpos &&
           a.wButtons == b.wButtons;
}

class SdlJoystickTest : public ::testing::Test
{
protected:
    std::unique_ptr<Joystick> joystick = sdl::createVirtualOnlyJoystick();

    JoyInfo position(unsigned id)
    {
        if (QCoreApplication::instance() != nullptr) {
            QCoreApplication::processEvents();
        }
        JoyInfo info;
        EXPECT_TRUE(joystick->readPosition(id, info)) << "ID " << id;
        return info;
    }
    JoyCaps caps(unsigned id)
    {
        JoyCaps c;
        joystick->readCaps(id, c);
        return c;
    }
};

TEST_F(SdlJoystickTest, AxesAreShiftedIntoTheUnsignedRange)
{
    struct Case
    {
        std::int16_t sdl;
        std::uint32_t record;
    };
    const Case cases[] = {{-32768, 0}, {-1, 32767}, {0, 32768}, {32767, 65535}};
    VirtualJoystick device(setup(0x0965, 0x0054));
    for (const Case& c : cases) {
        device.setAxis(0, c.sdl);
        device.setAxis(1, c.sdl);
        device.setAxis(2, c.sdl);
        const JoyInfo info = position(0);
        EXPECT_EQ(info.wXpos, c.record) << c.sdl;
        EXPECT_EQ(info.wYpos, c.record) << c.sdl;
        EXPECT_EQ(info.wZpos, c.record) << c.sdl;
    }
}

TEST_F(SdlJoystickTest, AxesAreTakenInOrderAndMissingOnesReadZero)
{
    VirtualJoystick threeAxes(setup(1, 1));
    threeAxes.setAxis(0, -32768);
    threeAxes.setAxis(1, 100);
    threeAxes.setAxis(2, 32767);
    VirtualJoystick oneAxis(setup(2, 2, "one axis", 1));
    oneAxis.setAxis(0, 32767);

    const JoyInfo three = position(0);
    EXPECT_EQ(three.wXpos, 0u);
    EXPECT_EQ(three.wYpos, 32868u);
    EXPECT_EQ(three.wZpos, 65535u);

    const JoyInfo one = position(1);
    EXPECT_EQ(one.wXpos, 65535u);
    EXPECT_EQ(one.wYpos, 0u);
    EXPECT_EQ(one.wZpos, 0u);
}

TEST_F(SdlJoystickTest, FirstThirtyTwoButtonsBecomeBits)
{
    VirtualJoystick device(setup(1, 1, "many buttons", 3, 40));
    for (int b : {0, 4, 31, 32, 39}) {
        device.setButton(b, true);
    }
    EXPECT_EQ(position(0).wButtons, (1u << 0) | (1u << 4) | (1u << 31));
    device.setButton(4, false);
    EXPECT_EQ(position(0).wButtons, (1u << 0) | (1u << 31));
}

TEST_F(SdlJoystickTest, CapsCarryIdentifiersNameAndCounts)
{
    VirtualJoystick device(setup(0x0965, 0x0054, "Head tracker", 3, 8));
    const JoyCaps c = caps(0);
    EXPECT_EQ(c.wMid, 0x0965);
    EXPECT_EQ(c.wPid, 0x0054);
    EXPECT_EQ(nameOf(c), "Head tracker");
    EXPECT_EQ(c.wNumAxes, 3u);
    EXPECT_EQ(c.wNumButtons, 8u);
}

TEST_F(SdlJoystickTest, NamesAreCutToThirtyTwoBytesOnCharacterBoundaries)
{
    // Each multi-byte character starts one byte before the end of the field.
    const std::string a29(29, 'a'), a30(30, 'a'), a31(31, 'a');
    struct Case
    {
        std::string name;
        std::string expected;
    };
    const Case cases[] = {
        {std::string(32, 'n'), std::string(32, 'n')},
        {std::string(48, 'n'), std::string(32, 'n')},
        {a30 + "\xC3\xA9", a30 + "\xC3\xA9"}, // ends exactly at the field's end
        {a31 + "\xC3\xA9", a31},
        {a30 + "\xE2\x82\xAC", a30},
        {a29 + "\xF0\x9F\x98\x80", a29},
    };
    for (const Case& c : cases) {
        VirtualJoystick device(setup(1, 2, c.name));
        EXPECT_EQ(nameOf(caps(0)), c.expected) << c.name;
    }
}

TEST_F(SdlJoystickTest, DevicesKeepTheirIdsWhenAnotherIsUnplugged)
{
    auto first = std::make_unique<VirtualJoystick>(setup(0x0965, 0x0054));
    VirtualJoystick second(setup(0x1234, 0x0001));
    first->setAxis(0, 1000);
    second.setAxis(0, 2000);
    EXPECT_EQ(caps(0).wMid, 0x0965);
    EXPECT_EQ(caps(1).wMid, 0x1234);

    first.reset();
    EXPECT_EQ(caps(0).wMid, 0);
    EXPECT_EQ(caps(1).wMid, 0x1234);
    EXPECT_EQ(position(1).wXpos, 2000u + 32768u);

    // The free ID goes to the next arrival; the second device stays where it was.
    VirtualJoystick third(setup(0x0ABC, 0x0002));
    EXPECT_EQ(caps(0).wMid, 0x0ABC);
    EXPECT_EQ(caps(1).wMid, 0x1234);
}

TEST_F(SdlJoystickTest, DevicesPresentAtOnceTakeTheLowestIds)
{
    VirtualJoystick a(setup(1, 1)), b(setup(2, 2)), c(setup(3, 3));
    EXPECT_EQ(caps(0).wMid, 1);
    EXPECT_EQ(caps(1).wMid, 2);
    EXPECT_EQ(caps(2).wMid, 3);
}

TEST_F(SdlJoystickTest, ReadOfAGoneDeviceLeavesTheLastValues)
{
    VirtualJoystick device(setup(0x0965, 0x0054, "stick", 3, 2));
    device.setAxis(0, -5);
    device.setAxis(1, 6);
    device.setAxis(2, 7);
    device.setButton(1, true);
    JoyInfo info = position(0);
    const JoyInfo before = info;

    device.unplug();
    EXPECT_FALSE(joystick->readPosition(0, info));
    EXPECT_TRUE(sameInfo(info, before));
    EXPECT_FALSE(joystick->readPosition(7, info)); // never had a device
    EXPECT_TRUE(sameInfo(info, before));
}

TEST_F(SdlJoystickTest, CapsOfAnEmptyIdAreAZeroRecord)
{
    VirtualJoystick device(setup(0x0965, 0x0054, "stick", 3, 8));
    JoyCaps c;
    joystick->readCaps(0, c); // fills the record first: it must not survive
    ASSERT_EQ(c.wMid, 0x0965);
    device.unplug();
    for (unsigned id : {0u, 1u, 15u, 1000u}) {
        joystick->readCaps(id, c);
        EXPECT_EQ(c.wMid, 0) << id;
        EXPECT_EQ(c.wPid, 0) << id;
        EXPECT_EQ(nameOf(c), "") << id;
        EXPECT_EQ(c.wNumAxes, 0u) << id;
        EXPECT_EQ(c.wNumButtons, 0u) << id;
    }
}

TEST_F(SdlJoystickTest, ReleaseLeavesTheDeviceReadable)
{
    VirtualJoystick device(setup(0x0965, 0x0054));
    device.setAxis(2, 123);
    joystick->release(0);
    EXPECT_EQ(position(0).wZpos, 123u + 32768u);
}

TEST_F(SdlJoystickTest, SdlLeavesInterruptAndTerminateSignalsAlone)
{
    VirtualJoystick device(setup(1, 1)); // SDL is up, a device polled
    position(0);
    for (int signal : {SIGINT, SIGTERM}) {
        struct sigaction current = {};
        sigaction(signal, nullptr, &current);
        EXPECT_EQ(current.sa_handler, SIG_DFL) << signal;
    }
}

#ifdef VISTREL_JOYSTICK_WATCHED
TEST_F(SdlJoystickTest, DeviceAtRestIsLeftAloneUntilItSpeaks)
{
    using namespace std::chrono;
    int updates = 0;
    VirtualJoystickSetup s = setup(1, 1);
    s.onUpdate = [&updates](VirtualJoystick&) { ++updates; };
    VirtualJoystick device(s);
    device.setAxis(0, 100);
    EXPECT_EQ(position(0).wXpos, 100u + 32768u);

    // Three hundred polls a millisecond apart: after one more look at the device that has
    // just spoken, SDL is asked only when it is time to look for plugged devices, every
    // 100 ms.
    updates = 0;
    const auto start = steady_clock::now();
    for (int i = 0; i < 300; ++i) {
        position(0);
        std::this_thread::sleep_for(1ms);
    }
    const auto elapsed = duration_cast<milliseconds>(steady_clock::now() - start);
    EXPECT_GE(updates, 3);
    EXPECT_LE(updates, elapsed / 100ms + 2) << elapsed.count() << " ms";

    // A change is read at the next poll, even one in the same round of the event loop, before
    // the loop has seen the device's descriptor.
    device.setAxis(0, 150);
    JoyInfo sameRound;
    ASSERT_TRUE(joystick->readPosition(0, sameRound));
    EXPECT_EQ(sameRound.wXpos, 150u + 32768u);

    // And after the loop has seen it; the same value again says nothing.
    device.setAxis(0, 200);
    EXPECT_EQ(position(0).wXpos, 200u + 32768u);
    position(0);
    device.setAxis(0, 200);
    updates = 0;
    for (int i = 0; i < 5; ++i) {
        position(0);
    }
    EXPECT_EQ(updates, 0);
}

// A reader may pause while the device is quiet: it is called when the device speaks, and
// the device counts as quiet again once a read has taken what it said.
TEST_F(SdlJoystickTest, QuietDeviceCallsItsReaderWhenItSpeaks)
{
    int calls = 0;
    joystick->setSpeakHandler([&calls] { ++calls; });
    EXPECT_TRUE(joystick->quietAt(0)) << "no device: nothing to wait for but a plug";
    // Devices made in this process have no kernel node: they are polled, and so is an
    // empty ID, since nothing watches for them to come.
    EXPECT_FALSE(joystick->watchedAt(0));
    VirtualJoystick device(setup(1, 1));
    EXPECT_FALSE(joystick->watchedAt(0));
    const auto readsUntilQuiet = [this] {
        int reads = 0;
        while (!joystick->quietAt(0) && reads < 10) {
            position(0);
            ++reads;
        }
        return reads;
    };
    EXPECT_GE(readsUntilQuiet(), 1) << "a new device is read before it counts as quiet";
    EXPECT_LT(readsUntilQuiet(), 1);
    EXPECT_EQ(calls, 0);

    // One call however much it says until the next read.
    for (const std::int16_t value : {300, 400, 500}) {
        device.setAxis(0, value);
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(joystick->quietAt(0));
    EXPECT_LT(readsUntilQuiet(), 10);
    EXPECT_EQ(position(0).wXpos, 500u + 32768u);

    // The same value again says nothing; an unplug does.
    device.setAxis(0, 500);
    QCoreApplication::processEvents();
    EXPECT_EQ(calls, 1);
    device.unplug();
    QCoreApplication::processEvents();
    EXPECT_EQ(calls, 2);
    joystick->setSpeakHandler({});
}

// A plug and an unplug found at a read are told from the event loop afterwards, once each:
// the handler reads the devices again, which it must not do inside the read.
TEST_F(SdlJoystickTest, PlugAndUnplugAreToldFromTheEventLoop)
{
    int calls = 0;
    joystick->setDevicesChangedHandler([&calls] { ++calls; });
    JoyInfo info;
    EXPECT_FALSE(joystick->readPosition(0, info));
    QCoreApplication::processEvents();
    EXPECT_EQ(calls, 0);

    auto device = std::make_unique<VirtualJoystick>(setup(0x0965, 0x0054));
    ASSERT_TRUE(joystick->readPosition(0, info));
    ASSERT_TRUE(joystick->readPosition(0, info));
    EXPECT_EQ(calls, 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(calls, 1);
    position(0);
    QCoreApplication::processEvents();
    EXPECT_EQ(calls, 1) << "a device at rest tells nothing";

    device->unplug();
    for (int polls = 0; joystick->readPosition(0, info); ++polls) {
        ASSERT_LT(polls, 100000) << "the unplugged device is still read";
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(calls, 2);
    joystick->setDevicesChangedHandler({});
}
#endif

TEST(FakeJoystickTest, KeepsTheServicePromisesAndRecordsQueries)
{
    fake::FakeJoystick joystick;
    int changes = 0;
    joystick.setDevicesChangedHandler([&changes] { ++changes; });
    joystick.plug(3, fake::makeCaps(0x0965, 0x0054, std::string(40, 'x')), JoyInfo{1, 2, 3, 4});

    JoyInfo info{9, 9, 9, 9};
    EXPECT_FALSE(joystick.readPosition(0, info));
    EXPECT_TRUE(sameInfo(info, JoyInfo{9, 9, 9, 9}));
    EXPECT_TRUE(joystick.readPosition(3, info));
    EXPECT_TRUE(sameInfo(info, JoyInfo{1, 2, 3, 4}));

    JoyCaps c;
    joystick.readCaps(3, c);
    EXPECT_EQ(nameOf(c), std::string(32, 'x'));
    joystick.release(3);
    joystick.unplug(3);
    joystick.readCaps(3, c);
    EXPECT_EQ(c.wMid, 0);
    EXPECT_EQ(joystick.log().toStdString(), "caps 3;release 3;caps 3;");
    EXPECT_EQ(joystick.positionReads(), 2);
    joystick.unplug(3); // nothing there any more
    EXPECT_EQ(changes, 2);
}

} // namespace
} // namespace vistrel::platform

#ifdef VISTREL_JOYSTICK_WATCHED
int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
#endif
