#pragma once
// What the program will make of a station file, told in plain words for the user
// who wrote it: the fields it reads, the position they give, and every ordinary
// slip (line ends, East written positive, a cut or unreadable field) that makes
// the program read something else than the file seems to mean.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/records.h"

namespace korvalinde {

// The statuses of `korvalinde-station --check`.
enum class StationVerdict {
  kClean = 0,       // the program reads what the file seems to mean
  kWarnings = 1,    // it reads something else, told in the warnings
  kUnreadable = 2,  // it stops with a run-time error
};

struct StationWarning {
  std::string summary;  // one short line
  std::string detail;   // what the program does because of it, and what to do
};

struct StationCheck {
  StationVerdict verdict = StationVerdict::kClean;
  std::string fileName;                // as the folder has it, or as asked for
  std::string directory;               // the folder it was looked for in
  std::vector<std::string> reading;    // what the program reads, one line each
  std::vector<StationWarning> warnings;
  std::string problem;                 // when unreadable: why, and what the program does
  bool danglingLink = false;           // unreadable as a link to nothing: a name still taken
  std::optional<HomeStation> station;  // when readable: what the program reads

  // One line that says it all, for a dialog's title or a summary.
  std::string Headline() const;
  // The whole report, lines ended by '\n'.
  std::string Text() const;
};

// Checks the bytes of a station file.
StationCheck CheckStationText(std::string_view bytes);

// Checks the file `name` in `directory` (empty: the current one) as the program
// opens it: through the emulated PC's disk, so a name in another case, a directory
// or a FIFO counts as it does for the program.
StationCheck CheckStationFile(const std::string& directory, const std::string& name);

// The six-character Maidenhead locator of the subsquare that holds a position
// (longitude in degrees East, -180 to 180, or 0 to 360 as the program holds it),
// or nothing off the Earth's grid.
std::optional<std::string> LocatorOfPosition(double longitudeEast, double latitude);

}  // namespace korvalinde
