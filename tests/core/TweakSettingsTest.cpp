#include "core/TweakSettings.h"

#include <gtest/gtest.h>

using namespace vistrel::core;

TEST(TweakSettings, EachFieldReachesItsOwnMember)
{
    TweakSettings settings;
    for (std::size_t i = 0; i < kTweakFields.size(); ++i) {
        settings.spin(static_cast<TweakField>(i)) = 1000 + static_cast<int>(i);
    }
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
    EXPECT_EQ(zModeFromIndex(-1), ZMode::Off);
    EXPECT_EQ(zModeFromIndex(7), ZMode::Off);
    EXPECT_EQ(zModeFromIndex(TweakSettings{}.rgZtype), ZMode::Thirteen);
}
