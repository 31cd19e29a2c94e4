/*
 * Feeds the station file from the emulated disk to a StationReader chunk by chunk, and sets a
 * station only once open, reads and close have all succeeded.
 */
#include "log/own_station_file.h"

#include <array>
#include <string_view>

#include "pc/disk.h"
#include "station/station_reader.h"

namespace korvalinde {
namespace {

constexpr std::size_t kChunkBytes = 64 * 1024;

}  // namespace

StationFileReading ReadOwnStationFile(const std::string& directory, const std::string& name) {
  StationFileReading reading;
  Disk disk(directory);
  int handle = 0;
  if (const DiskResult opened = disk.Open(name, handle, reading.hostName); !opened.ok()) {
    reading.problem = opened.reason;
    return reading;
  }
  StationReader reader;
  std::array<char, kChunkBytes> buffer{};
  for (;;) {
    std::size_t count = 0;
    if (const DiskResult read = disk.Read(handle, buffer, count); !read.ok()) {
      reading.problem = read.reason;
      // This close's result is ignored, so the read's reason stays the one reported.
      disk.Close(handle);
      return reading;
    }
    // Zero bytes means end of file; a false from Feed also stops reading, without setting a
    // problem.
    if (count == 0 || !reader.Feed(std::string_view(buffer.data(), count))) break;
  }
  if (const DiskResult closed = disk.Close(handle); !closed.ok()) {
    reading.problem = closed.reason;
    return reading;
  }
  reading.station = reader.Finish();
  return reading;
}

}  // namespace korvalinde
