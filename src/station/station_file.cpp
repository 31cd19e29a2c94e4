#include "station/station_file.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>

#include "pc/console.h"
#include "pc/disk.h"
#include "pc/program_exit.h"
#include "station/station_reader.h"

namespace korvalinde {
namespace {

// Code locations of the run-time error report, one per failing step.
constexpr std::uint16_t kOpenLocation = 0x0010;
constexpr std::uint16_t kLineReadLocation = 0x0020;  // plus the line number
constexpr std::uint16_t kCloseLocation = 0x0030;

// A user who has no file yet learns what goes in it; the report on the screen stays
// the old one.
constexpr std::string_view kWhatToPutThere =
    "; put a STATION.DAT there: six lines ended by CR LF, your locator on line 3, your latitude "
    "(North positive) on line 4 and your longitude (West positive, East negative) on line 5, "
    "or have korvalinde-station YOUR-LOCATOR write one; see korvalinde-station(1)";

[[noreturn]] void FailWithRuntimeError(const Disk& disk, Console& console, const DiskResult& result,
                                       std::uint16_t location, std::string_view name) {
  const int code = RuntimeErrorCode(result.error);
  console.WriteStdout(RuntimeErrorReport(code, location));
  const std::string_view hint = result.error == DosError::kFileNotFound ? kWhatToPutThere : "";
  console.WriteStderr("korvalinde: cannot read " + std::string(name) + " in " + disk.DirectoryName() + ": " +
                      result.reason + std::string(hint) + "\n");
  throw ProgramExit{code};
}

}  // namespace

// The old run-time library passed the system's codes on, but called any failure of
// a read its own "disk read error", 100.
int RuntimeErrorCode(DosError error) {
  constexpr int kDiskReadError = 100;
  return error == DosError::kReadFault ? kDiskReadError : static_cast<int>(error);
}

std::string RuntimeErrorReport(int code, std::uint16_t location) {
  std::array<char, 48> text{};
  const int n = std::snprintf(text.data(), text.size(), "Runtime error %03d at 0000:%04X.\r\n", code, location);
  return std::string(text.data(), static_cast<std::size_t>(n));
}

std::uint16_t RuntimeErrorLocation(const StationFileReading& reading) {
  switch (reading.failedStep) {
    case StationFileStep::kOpen: return kOpenLocation;
    case StationFileStep::kRead: return static_cast<std::uint16_t>(kLineReadLocation + reading.failedLine);
    case StationFileStep::kClose: return kCloseLocation;
  }
  return kOpenLocation;
}

HomeStation ReadStationFile(Disk& disk, Console& console) {
  const StationFileReading reading = ReadStationFileFrom(disk, kStationFileName);
  if (!reading.station) {
    FailWithRuntimeError(disk, console, reading.failure, RuntimeErrorLocation(reading), reading.hostName);
  }
  return *reading.station;
}

}  // namespace korvalinde
