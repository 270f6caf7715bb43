/*
 * Converts floating-point values to int32_t with a defined result for every input, NaN and
 * infinities included; roundToInt32 rounds first and leaves the saturation to truncToInt32.
 */
#include "core/Rounding.h"

#include <cmath>
#include <limits>

namespace vistrel::core {

long double roundHalfEven(long double x)
{
    // Infinity minus its own floor would be NaN, so non-finite values are passed through.
    if (!std::isfinite(x)) {
        return x;
    }
    const long double below = std::floor(x);
    const long double fraction = x - below;
    if (fraction < 0.5L) {
        return below;
    }
    if (fraction > 0.5L) {
        return below + 1;
    }
    // An exact half: 2.5 has the even floor 2 and stays there, while -0.5 has the odd floor -1 and
    // goes up to 0.
    return std::fmod(below, 2.0L) == 0 ? below : below + 1;
}

int32_t truncToInt32(long double x)
{
    constexpr auto lo = std::numeric_limits<int32_t>::min();
    constexpr auto hi = std::numeric_limits<int32_t>::max();
    if (std::isnan(x)) {
        return 0;
    }
    if (x <= lo) {
        return lo;
    }
    if (x >= hi) {
        return hi;
    }
    return static_cast<int32_t>(x); // conversion cuts toward zero
}

int32_t roundToInt32(long double x)
{
    return truncToInt32(roundHalfEven(x));
}

} // namespace vistrel::core
