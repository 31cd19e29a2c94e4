#pragma once

#include <string_view>

#include "common/records.h"

namespace korvalinde {

class Console;

// Reads the own station from STATION.DAT in the current directory. On an I/O error
// writes the run-time error report through `console` and ends the program with the
// error code as exit status.
HomeStation ReadStationFile(Console& console);

// The number rule of a field: leading blanks skipped, then the whole rest one
// decimal number, or 0.
double StationFieldNumber(std::string_view field);

}  // namespace korvalinde
