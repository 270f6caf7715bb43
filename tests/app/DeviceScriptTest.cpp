/*
 * Checks the script's commands from both ends: first the parser alone, against a table of good and
 * bad lines, then the device they drive, read back through the joystick interface the program
 * uses. The second test needs no pipe, as it hands its commands straight to apply().
 */
#include "tests/app/DeviceScript.h"

#include "platform/Joystick.h"
#include "platform/sdl/VirtualJoystick.h"

#include <gtest/gtest.h>

namespace vistrel::testapp {
namespace {

using Kind = DeviceCommand::Kind;

TEST(DeviceScript, ReadsTheThreeCommandsAndRefusesTheRest)
{
    struct Case
    {
        const char* line;
        bool valid;
        Kind kind;
        std::array<int, 3> axes;
    };
    // The refused lines sit just past a rule: one above the range, one below it, an axis short, a
    // trailing letter, an extra word, the wrong case. Their kind and axes are not compared.
    const Case cases[] = {
        {"plug", true, Kind::Plug, {}},
        {"  unplug \r", true, Kind::Unplug, {}},
        {"axes 32767 32767 25535", true, Kind::Axes, {32767, 32767, 25535}},
        {"axes\t0 65535 0", true, Kind::Axes, {0, 65535, 0}},
        {"axes 0 0 65536", false, {}, {}},
        {"axes 0 0 -1", false, {}, {}},
        {"axes 0 0", false, {}, {}},
        {"axes 1 2 3x", false, {}, {}},
        {"plug now", false, {}, {}},
        {"PLUG", false, {}, {}},
        {"", false, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const auto command = parseDeviceCommand(c.line);
        // An ASSERT, since the lines below dereference command.
        ASSERT_EQ(command.has_value(), c.valid);
        if (c.valid) {
            EXPECT_EQ(command->kind, c.kind);
            EXPECT_EQ(command->axes, c.axes);
        }
    }
}

// The program must read back exactly the positions the script names.
TEST(DeviceScript, TheProgramReadsThePositionsTheScriptSets)
{
    auto joystick = platform::sdl::createVirtualOnlyJoystick();
    DeviceScript script(-1);
    platform::JoyInfo info;
    EXPECT_FALSE(joystick->readPosition(0, info)) << "no device before plug";

    script.apply({Kind::Plug, {}});
    script.apply({Kind::Axes, {0, 65535, 25535}});
    // The extremes 0 and 65535 and a value between them show that the shift to SDL's signed range
    // is undone exactly on reading.
    ASSERT_TRUE(joystick->readPosition(0, info));
    EXPECT_EQ(info.wXpos, 0u);
    EXPECT_EQ(info.wYpos, 65535u);
    EXPECT_EQ(info.wZpos, 25535u);

    platform::JoyCaps caps;
    joystick->readCaps(0, caps);
    EXPECT_EQ(caps.wMid, 0x0965);

    script.apply({Kind::Unplug, {}});
    EXPECT_FALSE(joystick->readPosition(0, info));
    // Positions set while unplugged are there when the device comes back.
    script.apply({Kind::Axes, {32767, 32767, 0}});
    script.apply({Kind::Plug, {}});
    // Z was 25535 before the unplug, so 0 can only come from the axes command sent while no device
    // existed.
    ASSERT_TRUE(joystick->readPosition(0, info));
    EXPECT_EQ(info.wZpos, 0u);
}

} // namespace
} // namespace vistrel::testapp
