#pragma once

#include "common/records.h"

namespace korvalinde {

class Machine;

// Asks for a locator until one lies on the map; shows it with its coordinates.
TargetStation LocatorEntry(Machine& machine, const DisplayProfile& profile);

}  // namespace korvalinde
