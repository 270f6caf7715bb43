#pragma once

#include <cstdint>

namespace vistrel::core {

// Nearest integer, halves to the even neighbour (0.5 -> 0, 1.5 -> 2, -0.5 -> 0), whatever the
// floating-point environment's rounding mode is.
long double roundHalfEven(long double x);

// Cut toward zero into int32_t. Values beyond the type saturate and NaN gives 0, so that
// out-of-range input never reaches an undefined conversion.
int32_t truncToInt32(long double x);

// roundHalfEven, then into int32_t with the same saturation as truncToInt32.
int32_t roundToInt32(long double x);

} // namespace vistrel::core
