#pragma once

#include <iosfwd>
#include <string_view>

#include "common/records.h"

namespace korvalinde {

class Console;

// Reads the own station from STATION.DAT in the current directory; where no file
// has exactly that name, the first (in byte order) whose name matches it in
// another case. On an I/O error writes the run-time error report through
// `console`, one line on what went wrong to `diagnostics` (standard error in the
// first form), and ends the program with the error code as exit status.
//
// Codes: 2 file not found, 3 path not found, 4 too many open files, 5 access
// denied (a directory or an unreadable file), 100 any other failure. The report's
// code location names the failing step: 0000:0010 opening, 0000:0021 to
// 0000:0026 reading line 1 to 6, 0000:0030 closing.
HomeStation ReadStationFile(Console& console);
HomeStation ReadStationFile(Console& console, std::ostream& diagnostics);

// The number rule of a field: leading blanks skipped, then the whole rest one
// decimal number, or 0. A number too large or too small for a double is 0 too.
double StationFieldNumber(std::string_view field);

}  // namespace korvalinde
