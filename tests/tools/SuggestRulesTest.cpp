// The rules of suggest on plain numbers: where the range goes, and where the fields stop it.
#include "tools/SuggestRules.h"

#include "core/Rounding.h"

#include <array>
#include <gtest/gtest.h>
#include <variant>

namespace vistrel::trace {
namespace {

Leans leansAt(int32_t in, int32_t back)
{
    return {{in, in, 2000}, {back, back, 2000}};
}

TEST(SuggestRules, RangeAroundTheRestOrWhyNot)
{
    struct Case
    {
        const char* name;
        RestStretch rest;
        Leans leans;
        core::ZMode mode;
        const char* error; // nullptr: values
    };
    const Case cases[] = {
        {"quiet, 13",
         {500, 3000, 40000, 40000},
         leansAt(56000, 26000),
         core::ZMode::Thirteen,
         nullptr},
        {"restless, 13",
         {500, 3000, 39000, 41000},
         leansAt(56000, 26000),
         core::ZMode::Thirteen,
         nullptr},
        {"restless, 3",
         {500, 3000, 39000, 41000},
         leansAt(56000, 26000),
         core::ZMode::Three,
         nullptr},
        // ZOut beyond 65535 with the compensation: "3" still fits, "13" cannot.
        {"high, 3", {500, 3000, 60000, 60200}, leansAt(75000, 45000), core::ZMode::Three, nullptr},
        {"high, 13",
         {500, 3000, 60000, 60200},
         leansAt(75000, 45000),
         core::ZMode::Thirteen,
         "the leans reach beyond"},
        {"too restless, 13",
         {500, 3000, 37000, 43000},
         leansAt(56000, 26000),
         core::ZMode::Thirteen,
         "sit stiller"},
        {"too restless, 3",
         {500, 3000, 37000, 43000},
         leansAt(50000, 30000),
         core::ZMode::Three,
         "sit stiller"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = chooseRange(c.rest, c.leans, 20, 8, c.mode);
        if (c.error) {
            ASSERT_TRUE(std::holds_alternative<std::string>(result));
            EXPECT_NE(std::get<std::string>(result).find(c.error), std::string::npos)
                << std::get<std::string>(result);
            continue;
        }
        ASSERT_TRUE(std::holds_alternative<Suggestion>(result)) << std::get<std::string>(result);
        const Suggestion& s = std::get<Suggestion>(result);
        EXPECT_EQ(s.mode, c.mode);
        EXPECT_EQ(s.radius, 20);
        EXPECT_EQ(s.smooth, 8);
        EXPECT_GE(s.zMin, 100);
        EXPECT_LE(s.zMax, 65500);
        if (c.mode == core::ZMode::Three) {
            // Both leans past their bound; the rest clear of the bands on both sides.
            const double band = s.hysteresis * (s.zMax - s.zMin) / 100.0;
            EXPECT_GT(c.leans.in.level, s.zMax);
            EXPECT_LT(c.leans.back.level, s.zMin);
            EXPECT_LT(c.rest.high, s.zMax - band);
            EXPECT_GT(c.rest.low, s.zMin + band);
            EXPECT_GE(band, 1.5 * c.rest.spread());
        } else {
            // Mode "13" from either side: the rest rounds to step 0, each lean to its end.
            const double band = s.hysteresis * 12.0 / 100;
            for (const int32_t z : {c.rest.low, c.rest.high}) {
                const double e = targetStep(z, s.zMin, s.zMax);
                EXPECT_EQ(core::roundToInt32(e - band), 0) << z;
                EXPECT_EQ(core::roundToInt32(e + band), 0) << z;
            }
            EXPECT_GE(targetStep(c.leans.in.level, s.zMin, s.zMax) - band, 5.5 + 0.5);
            EXPECT_LE(targetStep(c.leans.back.level, s.zMin, s.zMax) + band, -5.5 - 0.5 + 1e-9);
            // The band covers the rest's spread, so a head held anywhere keeps its step, unless
            // that would take the rest off step 0.
            const double spread =
                targetStep(c.rest.high, s.zMin, s.zMax) - targetStep(c.rest.low, s.zMin, s.zMax);
            EXPECT_EQ(s.bandCoversNoise, 2 * band >= spread) << band << " " << spread;
            EXPECT_EQ(s.bandCoversNoise, c.rest.spread() < 1000);
        }
    }
}

TEST(SuggestRules, SmoothingAndRadius)
{
    std::array<int32_t, 64> spreads{};
    for (std::size_t i = 0; i < spreads.size(); ++i) {
        spreads[i] = static_cast<int32_t>(1200 / (i + 1)) + 100; // averaging out, then a floor
    }
    // Quietest 118 at 64; a fifth more is 141, first reached at level 29 (1200 / 29 + 100).
    EXPECT_EQ(chooseSmoothing(spreads), 29);
    spreads.fill(0);
    EXPECT_EQ(chooseSmoothing(spreads), 1);

    EXPECT_EQ(chooseRadius(0), 10);
    EXPECT_EQ(chooseRadius(12.0), 22);
    EXPECT_EQ(chooseRadius(12.01), 23);
    EXPECT_EQ(chooseRadius(135), 141);
    EXPECT_NEAR(distancePercent(65534, 32767), 100.0, 1e-9);
}

} // namespace
} // namespace vistrel::trace
