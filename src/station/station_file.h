#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "common/records.h"

namespace korvalinde {

class Console;
class Disk;
enum class DosError;

// The own station's file, by its DOS name.
inline constexpr std::string_view kStationFileName = "STATION.DAT";

// Reads the own station from STATION.DAT in the disk's current directory (a file
// of that name in another case will do, as the disk finds it). On an I/O error
// writes the run-time error report through `console`, one line on what went wrong
// to standard error, and ends the program with the error code as exit status.
//
// Codes: the disk's, 2 file not found, 3 path not found, 4 too many open files, 5
// access denied (a directory, anything else that is no regular file, an unreadable
// file), and 100 for a read fault or any other failure. The report's code location
// names the failing step: 0000:0010 opening, 0000:0021 to 0000:0026 reading line 1
// to 6, 0000:0030 closing.
HomeStation ReadStationFile(Disk& disk, Console& console);

struct StationFileReading;

// The code location of the run-time error report for the step that failed.
std::uint16_t RuntimeErrorLocation(const StationFileReading& reading);

// The run-time error code of a failure of the disk.
int RuntimeErrorCode(DosError error);

// "Runtime error " + three digits + " at 0000:" + four hex digits + "." and CR LF.
std::string RuntimeErrorReport(int code, std::uint16_t location);

}  // namespace korvalinde
