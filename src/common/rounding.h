#pragma once

#include <cmath>

namespace korvalinde {

// To the nearest integer, halves away from zero (std::round's rule, not the
// banker's rounding of printf).
inline long Round(double x) { return std::lround(x); }

// Toward zero.
inline long Trunc(double x) { return static_cast<long>(std::trunc(x)); }

}  // namespace korvalinde
