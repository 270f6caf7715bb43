/*
 * Checks how a device's maker and product numbers are judged, written out and turned into a name
 * to show. The first test runs one table of number pairs through three predicates that are easily
 * confused. The others pin the hex text, the names built from a product number, and the names read
 * from a fixed field of 32 characters.
 */
#include "core/DeviceNaming.h"

#include <gtest/gtest.h>
#include <string>

namespace vistrel::core {
namespace {

TEST(DeviceNamingTest, TheThreeTestsDiffer)
{
    struct Case
    {
        std::uint16_t mid, pid;
        bool connected, vistrel, search;
    };
    const Case cases[] = {
        {0x0000, 0x0000, false, false, false}, // empty ID
        {0x0965, 0x0054, true, true, true},    // the head tracker
        {0x0965, 0x0000, true, true, true},
        {0x1234, 0x0001, true, false, true}, // another maker's product 1 stops the search
        {0x0000, 0x0001, true, false, true},
        {0x1234, 0x5678, true, false, false},
        {0x0000, 0x0965, true, false, false}, // the maker's number as a product ID
    };
    for (const Case& c : cases) {
        // Adds the number pair to a failure message, since the three checks below print just true
        // or false.
        SCOPED_TRACE(idText(c.mid) + ":" + idText(c.pid));
        EXPECT_EQ(isConnected(c.mid, c.pid), c.connected);
        EXPECT_EQ(isVistrel(c.mid), c.vistrel);
        EXPECT_EQ(matchesSearch(c.mid, c.pid), c.search);
    }
}

TEST(DeviceNamingTest, HexTextIsUpperCaseAndPadded)
{
    EXPECT_EQ(idText(0x0965), "0965");
    EXPECT_EQ(idText(0), "0000");
    EXPECT_EQ(idText(0xABCD), "ABCD");
    EXPECT_EQ(hexText(0xA, 2), "0A");
    // The width is a minimum: longer numbers keep all their digits.
    EXPECT_EQ(hexText(0x123, 2), "123");
    EXPECT_EQ(hexText(0, 1), "0");
}

TEST(DeviceNamingTest, TheMakersDevicesAreNamedByTheirProductId)
{
    // A name that must not show up in the results, as the maker's number takes precedence over the
    // field.
    const char field[32] = "Some joystick";
    struct Case
    {
        std::uint16_t pid;
        const char* name;
    };
    // The version is the first two digits of the hex text padded to two: 0x0123 gives "123" and so
    // 1.2, not 2.3.
    const Case cases[] = {
        {0x0054, "Vistrel ver 5.4"}, {0x000A, "Vistrel ver 0.A"}, {0x0123, "Vistrel ver 1.2"},
        {0x0000, "Vistrel ver 0.0"}, {0xFFFF, "Vistrel ver F.F"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(deviceName(kVistrelMid, c.pid, std::string_view(field, sizeof field)), c.name);
    }
}

TEST(DeviceNamingTest, OtherDevicesShowTheirNameFieldUpToTheFirstNul)
{
    char field[32] = "Pad\0tail";
    // The view spans the whole array, so the NUL and "tail" are inside it and the function itself
    // has to stop.
    EXPECT_EQ(deviceName(0x1234, 0x0001, std::string_view(field, sizeof field)), "Pad");

    char empty[32] = {};
    EXPECT_EQ(deviceName(0, 0, std::string_view(empty, sizeof empty)), "");

    // A full field has no terminator: all 32 characters, nothing past them.
    const std::string longer = std::string(32, 'x') + "beyond";
    EXPECT_EQ(deviceName(0x1234, 2, longer), std::string(32, 'x'));
}

} // namespace
} // namespace vistrel::core
