#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace korvalinde {

// Round and Trunc give whole numbers within the 32-bit range: a value beyond it
// gives the range's nearest end and NaN gives 0. A station file can hold 1e30 or
// -1e308, which no integer type holds; converting it as it is would be undefined.
// Inside the range the results are exact, so every pixel of a sane station stays.
inline constexpr long kLargestWhole = std::numeric_limits<std::int32_t>::max();
inline constexpr long kSmallestWhole = std::numeric_limits<std::int32_t>::min();

// To the nearest integer, halves away from zero (std::round's rule, not the
// banker's rounding of printf).
inline long Round(double x) {
  if (std::isnan(x)) return 0;
  if (x >= static_cast<double>(kLargestWhole)) return kLargestWhole;
  if (x <= static_cast<double>(kSmallestWhole)) return kSmallestWhole;
  return std::lround(x);
}

// Toward zero.
inline long Trunc(double x) {
  if (std::isnan(x)) return 0;
  if (x >= static_cast<double>(kLargestWhole)) return kLargestWhole;
  if (x <= static_cast<double>(kSmallestWhole)) return kSmallestWhole;
  return static_cast<long>(std::trunc(x));
}

// A pixel coordinate is a 16-bit number on the old machine; one beyond that range
// takes its nearest end, far off every screen.
inline std::int16_t ClampToPixel(long coordinate) {
  constexpr long kLow = std::numeric_limits<std::int16_t>::min();
  constexpr long kHigh = std::numeric_limits<std::int16_t>::max();
  return static_cast<std::int16_t>(coordinate < kLow ? kLow : coordinate > kHigh ? kHigh : coordinate);
}

}  // namespace korvalinde
