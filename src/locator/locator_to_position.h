#pragma once

#include <array>

#include "common/records.h"

namespace korvalinde {

// The centre of the subsquare that six locator characters name. Any byte goes
// through the arithmetic: nothing is validated here.
GeoPoint LocatorToPosition(const std::array<char, 6>& locator);

}  // namespace korvalinde
