#pragma once
// The own station's file read through the emulated PC's disk, as the program reads
// it: only a regular file, and where none has exactly the name, the first whose
// name matches it in another case.

#include <optional>
#include <string>

#include "common/records.h"

namespace korvalinde {

struct StationFileReading {
  std::optional<HomeStation> station;  // nothing when the file could not be read
  std::string hostName;                // the file's name as the folder has it
  std::string problem;                 // why it could not be read
};

// `directory` empty: the current directory.
StationFileReading ReadOwnStationFile(const std::string& directory, const std::string& name);

}  // namespace korvalinde
