#pragma once

#include <cstdint>

namespace vistrel::core {

// Size of the XY indicator's image and of the crosshair glyph, in pixels.
inline constexpr int32_t kIndicatorSize = 256;
inline constexpr int32_t kGlyphSize = 64;

struct Point
{
    int32_t x = 0;
    int32_t y = 0;
    bool operator==(const Point&) const = default;
};

// The three orientation check boxes of the indicator.
struct AxisOrientation
{
    bool invertX = false;
    bool invertY = false;
    bool swapAxes = false;
};

// Pixel of the head on the image, 0..width and 0..height: larger X further right, larger Y higher
// up unless inverted; swapping happens before the inversions.
Point mapAxesToIndicator(int32_t rawX, int32_t rawY, AxisOrientation orientation,
                         int32_t width = kIndicatorSize, int32_t height = kIndicatorSize);

// Top-left of the crosshair glyph in the panel's coordinates (the image lies at 2, 2 in the panel),
// so that the glyph's centre pixel sits on the indicator point.
Point crosshairTopLeft(Point indicator, int32_t glyphWidth = kGlyphSize,
                       int32_t glyphHeight = kGlyphSize);

// Frame of the crosshair glyph that shows a step, 0..12.
constexpr int32_t stepGlyphFrame(int32_t zStep)
{
    return zStep + 6;
}

// The aqua band beside the input gauge: the rows of Zmin..Zmax on the 256-pixel gauge.
// Top follows Zmax only (rounded); the height is the span, cut toward zero.
int32_t bandTop(double zMax);
int32_t bandHeight(double zMax, double zMin);

// Bounds of the radius circle in the indicator panel; width and height are both `size`.
struct CircleBounds
{
    int32_t left = 0;
    int32_t top = 0;
    int32_t size = 0;
    bool operator==(const CircleBounds&) const = default;
};
CircleBounds radiusCircle(double radius, int32_t imageWidth = kIndicatorSize);

// Smoothing level from the smoothing field: cut toward zero, then limited to 1..64.
int32_t smoothingLevel(double value);

// Output range bound from a Z field: cut toward zero.
int32_t outputBound(double value);

} // namespace vistrel::core
