/*
 * Converts raw axis values and Tweak settings into pixel positions and integer levels for the
 * indicator. The functions keep no state. Fractional results go through the saturating conversions
 * of Rounding.h: rounded for the indicator point and the band's top, cut toward zero for the rest.
 */
#include "core/IndicatorGeometry.h"

#include "core/Rounding.h"

#include <algorithm>
#include <utility>

namespace vistrel::core {

namespace {

constexpr int64_t kAxisMax = 65535;

// Round(size * value / 65535), the quotient held as a double before rounding.
int32_t scaleAxis(int32_t size, int64_t value)
{
    // Multiplied in 64 bits, since 65535 times a size above 32768 would overflow int32_t.
    const double scaled = static_cast<double>(int64_t{size} * value) / 65535.0;
    return roundToInt32(scaled);
}

} // namespace

Point mapAxesToIndicator(int32_t rawX, int32_t rawY, AxisOrientation orientation, int32_t width,
                         int32_t height)
{
    int64_t horizontal = rawX;
    int64_t vertical = rawY;
    if (orientation.swapAxes) {
        std::swap(horizontal, vertical);
    }
    // Screen rows grow downward, so an uninverted Y is turned over.
    return {scaleAxis(width, orientation.invertX ? kAxisMax - horizontal : horizontal),
            scaleAxis(height, orientation.invertY ? vertical : kAxisMax - vertical)};
}

Point crosshairTopLeft(Point indicator, int32_t glyphWidth, int32_t glyphHeight)
{
    // The 3 is the image's offset of 2 plus 1, which puts pixel 31 of a 64-pixel glyph on the
    // point: 128 gives 99, and 99 + 31 = 128 + 2.
    return {indicator.x - glyphWidth / 2 + 3, indicator.y - glyphHeight / 2 + 3};
}

int32_t bandTop(double zMax)
{
    return roundToInt32((65535 - static_cast<long double>(zMax)) / 256) + 18;
}

int32_t bandHeight(double zMax, double zMin)
{
    return truncToInt32((static_cast<long double>(zMax) - zMin) / 256);
}

CircleBounds radiusCircle(double radius, int32_t imageWidth)
{
    const int32_t half = imageWidth / 2;
    const double perPercent = half / 100.0;
    // For a 256-pixel image, radius 141 gives corner -48 and size 360, so the circle's bounds may
    // reach past the image.
    const int32_t corner = truncToInt32((100 - radius) * perPercent + 4);
    return {corner, corner, truncToInt32(radius * (perPercent * 2))};
}

int32_t smoothingLevel(double value)
{
    return std::clamp(truncToInt32(value), 1, 64);
}

int32_t outputBound(double value)
{
    return truncToInt32(value);
}

} // namespace vistrel::core
