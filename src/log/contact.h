#pragma once
// What the map makes of a log record: the locator of its GRIDSQUARE, the position,
// distance and bearing as the program computes them for a typed locator, and the
// own station that the log's MY_ fields name.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/records.h"
#include "log/log_record.h"

namespace korvalinde {

// A GRIDSQUARE as the six characters the program takes, or why it gives none.
// 6 characters are taken as they are, 8 and 10 are cut to 6, 4 get the subsquare LL (the
// one just south-west of the square's centre: 24 subsquares a side have no middle
// one), 2 are too coarse. Letters in any case; blanks around the value ignored.
struct GridReading {
  std::string locator;  // six characters, upper case; empty when unusable
  std::string problem;  // empty when usable
};
GridReading ReadGridsquare(std::string_view value, std::string_view fieldName);

// An ADIF location, "XDDD MM.MMM": X is `positive` or `negative` (in any case), then
// degrees and minutes. Signed degrees, or nothing when the text is not of that form
// or beyond `limit` degrees.
std::optional<double> ReadAdifLocation(std::string_view text, char positive, char negative, double limit);

// The six-character locator of the subsquare a position lies in.
std::string PositionToLocator(GeoPoint position);

// One line of the table.
struct LogContact {
  std::uint64_t number = 0;
  std::string call, qsoDate, timeOn, band, mode;
  std::string grid;     // the GRIDSQUARE as given
  std::string locator;  // the six characters used, when usable
  bool hasPosition = false;
  bool onMap = false;
  TargetStation target;
  PathResult path;
  PathResult longPath;  // the rest of the great circle, the other way round
  GeoPoint from;  // the own station the path starts at
  std::string claimedPoints;  // as the log claims them (EDI)
  bool duplicate = false;
  int points = 0;  // by the IARU Region 1 VHF rule, once scored
  std::string note;  // why the contact is not on the map; empty when it is
};

// The contact of a record, without its path yet.
LogContact ContactFromRecord(const LogRecord& record);

// Fills in the short and the long path from `home` for every contact with a
// position, on the map or not.
void ComputePaths(std::vector<LogContact>& contacts, const HomeStation& home);

// Gathers the own station from the records' MY_GRIDSQUARE, MY_LAT and MY_LON: the
// same for every record that has them, or a problem.
class LogStation {
 public:
  void Take(const LogRecord& record);
  // Nothing when no record named an own station.
  const std::optional<HomeStation>& station() const { return station_; }
  // The first disagreement or unreadable own position; empty when there is none.
  const std::string& problem() const { return problem_; }

 private:
  std::optional<HomeStation> station_;
  std::uint64_t firstRecord_ = 0;
  std::string firstSource_;
  std::string problem_;
};

// A log's table as it is read: each record's contact, and the own station the
// records name.
struct LogContacts {
  std::vector<LogContact> contacts;
  LogStation station;

  void Take(const LogRecord& record) {
    station.Take(record);
    contacts.push_back(ContactFromRecord(record));
  }
};

}  // namespace korvalinde
