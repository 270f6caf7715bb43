/*
 * Checks the settings record and the small rules around it: access to a member by its field
 * number, ranges, the mode taken from an item index, and the interlocks that keep Zmax above Zmin.
 * The first test ties the order of the fields to the members, so a reordering on one side fails
 * there.
 */
#include "core/TweakSettings.h"

#include <gtest/gtest.h>

using namespace vistrel::core;

TEST(TweakSettings, EachFieldReachesItsOwnMember)
{
    TweakSettings settings;
    // A different number per field, so two fields that reach the same or each other's member show
    // up below.
    for (std::size_t i = 0; i < kTweakFields.size(); ++i) {
        settings.spin(static_cast<TweakField>(i)) = 1000 + static_cast<int>(i);
    }
    // Reading through a const reference makes the last check use the const form of spin.
    const TweakSettings& read = settings;
    EXPECT_EQ(read.seID, 1000);
    EXPECT_EQ(read.sbZmax, 1001);
    EXPECT_EQ(read.sbZmin, 1002);
    EXPECT_EQ(read.seXZk, 1003);
    EXPECT_EQ(read.seYZk, 1004);
    EXPECT_EQ(read.sbZoffset, 1005);
    EXPECT_EQ(read.sbRadius, 1006);
    EXPECT_EQ(read.sbHisteresis, 1007);
    EXPECT_EQ(read.seSmooth, 1008);
    EXPECT_EQ(read.sbDZtime, 1009);
    EXPECT_EQ(read.spin(TweakField::sbRadius), 1006);
}

TEST(TweakSettings, DefaultsAreWithinTheirRanges)
{
    const TweakSettings defaults;
    for (std::size_t i = 0; i < kTweakFields.size(); ++i) {
        const auto field = static_cast<TweakField>(i);
        // A default that clamping leaves unchanged lies within its field's range.
        EXPECT_EQ(clampToField(field, defaults.spin(field)), defaults.spin(field))
            << kTweakFields[i].name;
    }
    EXPECT_GT(defaults.sbZmax, defaults.sbZmin);
}

TEST(TweakSettings, ModeFromItemIndex)
{
    EXPECT_EQ(zModeFromIndex(0), ZMode::Three);
    EXPECT_EQ(zModeFromIndex(1), ZMode::Thirteen);
    EXPECT_EQ(zModeFromIndex(2), ZMode::Off);
    // An index outside the list, such as -1 for no selection, means Off.
    EXPECT_EQ(zModeFromIndex(-1), ZMode::Off);
    EXPECT_EQ(zModeFromIndex(7), ZMode::Off);
    EXPECT_EQ(zModeFromIndex(TweakSettings{}.rgZtype), ZMode::Thirteen);
}

TEST(TweakSettings, ZmaxAndZminInterlocks)
{
    // A Zmax not above Zmin becomes Zmin + 100; a Zmin not below Zmax becomes Zmax - 100.
    EXPECT_EQ(interlockedZmax(5, 30000), 30100);     // a single typed digit
    EXPECT_EQ(interlockedZmax(30000, 30000), 30100); // equal is not above
    EXPECT_EQ(interlockedZmax(30001, 30000), 30001);
    EXPECT_EQ(interlockedZmax(70000, 100),
              70000); // typed beyond the range: not the interlock's job
    EXPECT_EQ(interlockedZmin(65500, 65500), 65000); // 65400, limited to the field's maximum
    EXPECT_EQ(interlockedZmin(40000, 30000), 29900);
    EXPECT_EQ(interlockedZmin(29999, 30000), 29999);
    EXPECT_EQ(interlockedZmin(500, 200), 100);
}
