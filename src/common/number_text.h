#pragma once

#include <string>

namespace korvalinde {

// `value` as fixed-point text with `decimals` digits after the point (no point
// when there are none), the last digit rounded halves away from zero on the
// exact binary value, right-aligned in `width` characters (never cut).
std::string NumberText(double value, int width, int decimals);
// The same text added to the end of `out`, for a writer that builds a line.
void AppendNumberText(std::string& out, double value, int width, int decimals);

// 360 - longitude as number text of width 6 with 2 decimals, then " W".
std::string LongitudeText(double longitude);

// The latitude as number text of width 6 with 2 decimals, then " N".
std::string LatitudeText(double latitude);

}  // namespace korvalinde
