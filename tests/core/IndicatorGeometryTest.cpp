/*
 * Pins the pixel arithmetic that turns axis readings and settings into positions on the indicator.
 * The tables cover the head's point, the crosshair and step glyph, the Z band, the radius circle
 * and the smoothing level. Many rows sit where rounding and cutting differ, because some results
 * are rounded half to even and others are cut toward zero.
 */
#include "core/IndicatorGeometry.h"

#include <gtest/gtest.h>

using namespace vistrel::core;

TEST(IndicatorGeometry, MapAxesToIndicator)
{
    const struct
    {
        const char* what;
        // Readings run over 0..65535 and are scaled to 0..256 with rounding: 32767 / 256 = 127.996
        // gives 128.
        int32_t rawX, rawY;
        // In braces: invert X, invert Y, swap. The swap is done first, so an inversion acts on the
        // axis as it is shown.
        AxisOrientation orientation;
        Point expected;
    } cases[] = {
        {"zero record: bottom-left", 0, 0, {}, {0, 256}},
        {"centre lands on the centre cross", 32767, 32767, {}, {128, 128}},
        {"largest readings: one pixel past the right, top row", 65535, 65535, {}, {256, 0}},
        {"larger Y is drawn higher", 0, 49151, {}, {0, 64}},
        {"invert X", 16384, 0, {true, false, false}, {192, 256}},
        {"invert Y draws larger Y lower", 0, 49151, {false, true, false}, {0, 192}},
        {"swap", 65535, 0, {false, false, true}, {0, 0}},
        {"swap, then invert X acts on the former Y", 0, 16384, {true, false, true}, {192, 256}},
        {"swap, then invert Y acts on the former X", 49151, 0, {false, true, true}, {0, 192}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(mapAxesToIndicator(c.rawX, c.rawY, c.orientation), c.expected) << c.what;
    }
}

TEST(IndicatorGeometry, CrosshairCentreSitsOnThePoint)
{
    // The centre lies 29 pixels in from the top left: 128 - 29 = 99. Nothing is limited at the
    // edge, so 0 gives -29.
    EXPECT_EQ(crosshairTopLeft({128, 128}), (Point{99, 99}));
    EXPECT_EQ(crosshairTopLeft({0, 256}), (Point{-29, 227}));
    // Steps -6..6 map to frames 0..12 by adding 6.
    EXPECT_EQ(stepGlyphFrame(-6), 0);
    EXPECT_EQ(stepGlyphFrame(6), 12);
}

TEST(IndicatorGeometry, BandFromZmaxAndZmin)
{
    const struct
    {
        double zMax, zMin;
        // The top is 18 + (65535 - Zmax) / 256, rounded half to even; the height is (Zmax - Zmin)
        // / 256, cut. For 30100 and 30000 that is 18 + 138 = 156 and 0.
        int32_t top, height;
    } cases[] = {
        {65500, 100, 18, 255},                         // 65400 / 256 = 255.47, cut
        {30100, 30000, 156, 0},                        // 35435 / 256 = 138.42
        {65500, 65000, 18, 1},  {65407, 100, 18, 255}, // 0.5 rounds to 0
        {65151, 100, 20, 254},                         // 1.5 rounds to 2
        {70000, 100, 1, 273},                          // a typed value beyond the range
    };
    for (const auto& c : cases) {
        EXPECT_EQ(bandTop(c.zMax), c.top) << c.zMax;
        EXPECT_EQ(bandHeight(c.zMax, c.zMin), c.height) << c.zMax << " " << c.zMin;
    }
}

TEST(IndicatorGeometry, RadiusCircle)
{
    const struct
    {
        double radius;
        // Left, top and diameter. Both corners are 132 - 1.28 * radius and the diameter is 2.56 *
        // radius, each cut: 141 gives -48.48 and 360.96, so -48 and 360.
        CircleBounds bounds;
    } cases[] = {
        {141, {-48, -48, 360}}, // -48.48 is cut toward zero
        {100, {4, 4, 256}},     {50, {68, 68, 128}},
        {0, {132, 132, 0}},     {1, {130, 130, 2}}, // 130.72, 2.56
    };
    for (const auto& c : cases) {
        EXPECT_EQ(radiusCircle(c.radius), c.bounds) << c.radius;
    }
}

TEST(IndicatorGeometry, SmoothingLevelStaysInTheRing)
{
    const struct
    {
        // The value is cut to a whole number and held within 1..64, even where it would not fit an
        // int32_t, as 1e12.
        double value;
        int32_t level;
    } cases[] = {{0, 1}, {-3, 1}, {1, 1}, {2.9, 2}, {64, 64}, {99, 64}, {1e12, 64}};
    for (const auto& c : cases) {
        EXPECT_EQ(smoothingLevel(c.value), c.level) << c.value;
    }
}
