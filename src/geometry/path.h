#pragma once

#include "common/records.h"

namespace korvalinde {

double DegToRad(double degrees);
int Sign(double x);

// Great-circle distance and antenna bearing from `home` to `target`.
PathResult ComputePath(GeoPoint home, GeoPoint target);

}  // namespace korvalinde
