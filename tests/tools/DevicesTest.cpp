/*
 * Runs listDevices on a fake joystick and compares the whole printed text, so a change in spacing,
 * order or number format fails here too.
 */
#include "tools/Devices.h"

#include "platform/fake/FakeJoystick.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <string>

namespace vistrel::trace {
namespace {

// Rewinding moves the temporary file from its written end back to the start; without it the text
// would come back empty.
std::string listed(platform::Joystick& joystick)
{
    std::FILE* out = std::tmpfile();
    EXPECT_EQ(listDevices(joystick, out, stderr), 0);
    std::rewind(out);
    std::string text;
    for (int c; (c = std::fgetc(out)) != EOF;) {
        text += static_cast<char>(c);
    }
    std::fclose(out);
    return text;
}

TEST(DevicesTest, ListsTheIdsThatAnswerWithTheShownName)
{
    platform::fake::FakeJoystick joystick;
    // This vendor and product pair is listed as "Vistrel ver 5.4" instead of its given name, while
    // ID 16 lies past the last listed one, 15.
    joystick.plug(0, platform::fake::makeCaps(0x0965, 0x0054, "ignored", 3, 8));
    joystick.plug(5, platform::fake::makeCaps(0x045E, 0x0001, "Game pad", 6, 12));
    joystick.plug(16, platform::fake::makeCaps(1, 1, "beyond the IDs"));
    EXPECT_EQ(listed(joystick), "ID 0  mid 0965  pid 0054  axes 3  buttons 8  Vistrel ver 5.4\n"
                                "ID 5  mid 045E  pid 0001  axes 6  buttons 12  Game pad\n");
}

TEST(DevicesTest, SaysSoWhenNothingAnswers)
{
    platform::fake::FakeJoystick joystick;
    EXPECT_EQ(listed(joystick), "No joystick at IDs 0..15.\n");
}

} // namespace
} // namespace vistrel::trace
