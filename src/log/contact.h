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
#include "geometry/path.h"
#include "log/log_record.h"

namespace korvalinde {

// A GRIDSQUARE as the six characters the program takes, or why it gives none.
// 6 characters are taken as they are, 8 and 10 are cut to 6, 4 get the subsquare LL (the
// one just south-west of the square's centre: 24 subsquares a side have no middle
// one), 2 are too coarse. Letters in any case; blanks around the value ignored.
struct GridReading {
  std::string locator;  // six characters, upper case; empty when unusable
  std::string problem;  // empty when usable
  std::string_view rule;  // how the six came of the value: "given", "cut", "square"
};
GridReading ReadGridsquare(std::string_view value, std::string_view fieldName);

// An ADIF location, "XDDD MM.MMM": X is `positive` or `negative` (in any case), then
// degrees and minutes. Signed degrees, or nothing when the text is not of that form
// or beyond `limit` degrees.
std::optional<double> ReadAdifLocation(std::string_view text, char positive, char negative, double limit);

// The six-character locator of the subsquare a position lies in.
std::string PositionToLocator(GeoPoint position);

// ADIF's VUCC_GRIDS, the two or four squares ("JO40,JO50") a station on their
// corner or edge stands in: the centre of the squares together, or why it gives none.
struct VuccReading {
  std::optional<GeoPoint> centre;
  std::string problem;
};
VuccReading ReadVuccGrids(std::string_view value);

// One line of the table.
struct LogContact {
  std::uint64_t number = 0;
  std::string call, qsoDate, timeOn, band, mode, submode;
  std::string grid;     // the GRIDSQUARE as given (VUCC_GRIDS when it gave none)
  std::string locator;  // the six characters used, when usable
  std::string_view gridRule;  // "given", "cut", "square" or "vucc", when usable
  bool hasPosition = false;
  bool onMap = false;
  TargetStation target;
  PathResult path;
  PathResult longPath;  // the rest of the great circle, the other way round
  GeoPoint from;  // the own station the path starts at
  std::string fromLocator;
  std::optional<HomeStation> recordStation;  // the record's own MY_ station
  std::string recordStationProblem;          // why its MY_ fields give none
  std::string claimedPoints;  // as the log claims them (EDI)
  bool duplicate = false;
  int points = 0;  // by the IARU Region 1 VHF rule, once scored
  std::string note;  // why the contact is not on the map; empty when it is
};

class LogStation;

// The contact of a record, without its path yet. With `station`, the log's station
// that has taken the record already, a record's own station that repeats the first
// record's is not worked out again.
LogContact ContactFromRecord(const LogRecord& record, const LogStation* station = nullptr);

// Fills in the short and the long path for every contact with a position, on the
// map or not: from `home`, or with `recordStations` from the record's own station
// where it names one (a record whose MY_ fields cannot be read then gets no path).
void ComputePaths(std::vector<LogContact>& contacts, const HomeStation& home, bool recordStations = false);
// The same for one contact, `fromHome` the path computation from `home`.
void ComputeContactPaths(LogContact& contact, const HomeStation& home, const PathFromHome& fromHome,
                         bool recordStations);

// Gathers the own station from the records' MY_GRIDSQUARE, MY_LAT and MY_LON: the
// same for every record that has them, or a problem.
class LogStation {
 public:
  void Take(const LogRecord& record);
  // Nothing when no record named an own station.
  const std::optional<HomeStation>& station() const { return station_; }
  // The first disagreement or unreadable own position; empty when there is none.
  const std::string& problem() const { return problem_; }
  // The first record's own station when `record` names it in the same words; null
  // when it names another, or none.
  const HomeStation* FirstStationNamedBy(const LogRecord& record) const;

 private:
  std::optional<HomeStation> station_;
  std::uint64_t firstRecord_ = 0;
  std::string firstSource_;
  std::string firstGridsquare_, firstLat_, firstLon_;  // the first record's MY_ fields
  std::string problem_;
};

// The own station when no option names one: the one the records agree on, or,
// where every record names its own (a portable or rover log), the first of them.
// None when they disagree and a record names none: the station file stands in
// then for the records that name none. Either way each record that names its own
// station is drawn from there.
template <typename Contacts>
std::optional<HomeStation> StationOfTheRecords(const LogStation& station, const Contacts& contacts) {
  if (station.problem().empty() && station.station()) return station.station();
  std::optional<HomeStation> first;
  for (const LogContact& contact : contacts) {
    if (contact.recordStation) {
      if (!first) first = contact.recordStation;
    } else if (contact.recordStationProblem.empty()) {
      return std::nullopt;
    }
  }
  return first;
}

// A log's table as it is read: each record's contact, and the own station the
// records name.
struct LogContacts {
  std::vector<LogContact> contacts;
  LogStation station;

  void Take(const LogRecord& record) {
    station.Take(record);
    contacts.push_back(ContactFromRecord(record, &station));
  }
};

}  // namespace korvalinde
