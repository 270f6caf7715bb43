/*
 * Pins the two ways of making whole numbers: rounding with halves to the even neighbour, and
 * cutting toward zero. The conversions to int32_t must also give a defined result for values that
 * do not fit.
 */
#include "core/Rounding.h"

#include <gtest/gtest.h>
#include <limits>

using namespace vistrel::core;

TEST(Rounding, HalvesGoToTheEvenNeighbour)
{
    const struct
    {
        long double in;
        // A result of -0.0 passes for 0 here, since the two compare equal.
        long double out;
    } cases[] = {
        {0.5L, 0},    {1.5L, 2},    {2.5L, 2},   {-0.5L, 0}, {-1.5L, -2}, {-2.5L, -2},
        {2.4999L, 2}, {2.5001L, 3}, {-2.6L, -3}, {7.0L, 7},  {-0.1L, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(roundHalfEven(c.in), c.out) << static_cast<double>(c.in);
    }
}

TEST(Rounding, TruncationCutsTowardZeroAndSaturates)
{
    constexpr auto lo = std::numeric_limits<int32_t>::min();
    constexpr auto hi = std::numeric_limits<int32_t>::max();
    const struct
    {
        // Casting such values straight to int32_t would be undefined behaviour; here they stop at
        // the nearest limit, and NaN becomes 0.
        long double in;
        int32_t out;
    } cases[] = {
        {2.9L, 2},
        {-2.9L, -2},
        {-0.4L, 0},
        {1e12L, hi},
        {-1e12L, lo},
        {std::numeric_limits<long double>::quiet_NaN(), 0},
        {std::numeric_limits<long double>::infinity(), hi},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(truncToInt32(c.in), c.out) << static_cast<double>(c.in);
    }
    EXPECT_EQ(roundToInt32(-2.5L), -2);
    EXPECT_EQ(roundToInt32(1e12L), hi);
}
