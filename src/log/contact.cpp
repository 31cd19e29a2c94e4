/*
 * Turns log records into contacts with a position and paths, and works out which own station the
 * log names. The readers for locators, square lists and ADIF locations report bad input in their
 * result instead of throwing, and the contact carries the reason on as text. LogStation::Take sees
 * a record before ContactFromRecord is given that LogStation, so that a repeated own station is
 * copied instead of parsed again. Paths come last, in ComputeContactPaths, because they need a
 * home station that may be known only once the records are read.
 */
#include "log/contact.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "geometry/long_path.h"
#include "geometry/path.h"
#include "locator/locator_entry.h"
#include "pc/cp437.h"

namespace korvalinde {
namespace {

// The subsquare that completes a four-character square.
constexpr std::string_view kSquareCompletion = "LL";

// What a problem quotes of a value.
constexpr std::size_t kQuotedBytes = 16;

std::string Quoted(std::string_view value) { return QuotedStart(value, kQuotedBytes); }

// West longitudes held as 360 - W, as the program holds them.
double EastToGeoLongitude(double east) { return east < 0 ? 360 + east : east; }

// Between `least` and `most` digits from the front of `text`, as a number.
bool TakeDigits(std::string_view& text, std::size_t least, std::size_t most, double& value) {
  // The digits are taken off even when there are fewer than `least`, so after a false result
  // `text` is no longer whole and the caller has to give up.
  std::size_t n = 0;
  value = 0;
  while (n < text.size() && n < most && IsAsciiDigit(text[n])) value = value * 10 + (text[n++] - '0');
  text.remove_prefix(n);
  return n >= least;
}

// Holds either a station or a problem; `station` counts only while `problem` is empty.
struct OwnPosition {
  HomeStation station;
  std::string problem;
};

std::string RecordProblem(const LogRecord& record, const std::string& problem) {
  return "record " + std::to_string(record.number) + ": " + problem;
}

// Latitude and longitude win over the gridsquare when both are there. At least one of the three
// MY_ fields must be non-empty: with all of them empty the last branch would report a MY_LON that
// the record does not have.
OwnPosition OwnPositionOf(const LogRecord& record) {
  OwnPosition own;
  const GridReading grid = ReadGridsquare(record.myGridsquare, "MY_GRIDSQUARE");
  if (!record.myLat.empty() && !record.myLon.empty()) {
    const auto lat = ReadAdifLocation(record.myLat, 'N', 'S', 90);
    const auto lon = ReadAdifLocation(record.myLon, 'E', 'W', 180);
    if (!lat || !lon) {
      // With both unreadable, MY_LAT is the one named.
      own.problem = RecordProblem(record, (lat ? "MY_LON " + Quoted(record.myLon) : "MY_LAT " + Quoted(record.myLat)) +
                                              " is not of the form XDDD MM.MMM");
      return own;
    }
    own.station.position = {EastToGeoLongitude(*lon), *lat};
  } else if (!record.myGridsquare.empty()) {
    if (!grid.problem.empty()) {
      own.problem = RecordProblem(record, grid.problem);
      return own;
    }
    own.station.position = TargetFromText(grid.locator).position;
  } else {
    own.problem = RecordProblem(record, record.myLat.empty() ? "MY_LON without MY_LAT" : "MY_LAT without MY_LON");
    return own;
  }
  // A readable gridsquare keeps its own text even where the position came from latitude and
  // longitude. An unreadable one is no problem in that case: the locator is then worked out from
  // the position.
  own.station.locatorText = grid.problem.empty() ? grid.locator : PositionToLocator(own.station.position);
  return own;
}

// The fields a record's own position comes from, for a message.
std::string OwnPositionSource(const LogRecord& record, const HomeStation& station) {
  // The same test as in OwnPositionOf, so that the message quotes the fields the position was
  // really taken from.
  if (!record.myLat.empty() && !record.myLon.empty()) return "MY_LAT " + record.myLat + " MY_LON " + record.myLon;
  return "MY_GRIDSQUARE " + station.locatorText;
}

}  // namespace

GridReading ReadGridsquare(std::string_view value, std::string_view fieldName) {
  const std::string_view grid = WithoutPadding(value);
  GridReading reading;
  if (grid.empty()) {
    reading.problem = "no " + std::string(fieldName);
    return reading;
  }
  if (!LocatorCentre(grid)) {
    reading.problem = std::string(fieldName) + " " + Quoted(grid) + " is no locator";
    return reading;
  }
  if (grid.size() == 2) {
    reading.problem = std::string(fieldName) + " " + Quoted(grid) + " is a field only, too coarse";
    return reading;
  }
  // "jo40hi55" becomes "JO40HI" with rule "cut"; "jo40" becomes "JO40" here and "JO40LL" below,
  // with rule "square".
  for (const char c : grid.substr(0, 6)) reading.locator.push_back(AsciiUpper(c));
  reading.rule = grid.size() == 6 ? "given" : grid.size() == 4 ? "square" : "cut";
  if (reading.locator.size() == 4) reading.locator += kSquareCompletion;
  return reading;
}

VuccReading ReadVuccGrids(std::string_view value) {
  VuccReading reading;
  std::vector<std::string_view> squares;
  // Each piece is stored before the loop can end, so the last one counts too: "JO40," gives two
  // pieces, the second empty, and is refused below.
  for (std::string_view rest = value;;) {
    const std::size_t comma = rest.find(',');
    squares.push_back(WithoutPadding(rest.substr(0, comma)));
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  const auto isSquare = [](std::string_view square) { return square.size() == 4 && LocatorCentre(square).has_value(); };
  if ((squares.size() != 2 && squares.size() != 4) || !std::all_of(squares.begin(), squares.end(), isSquare)) {
    reading.problem = "VUCC_GRIDS " + Quoted(WithoutPadding(value)) + " is no list of 2 or 4 squares";
    return reading;
  }
  // The squares' south-west corners, in degrees East and North; their centre lies 1
  // degree east and half a degree north of the corners' mean.
  GeoPoint sum;
  for (const std::string_view square : squares) {
    // "JO40" has its corner at 9 * 20 - 180 + 4 * 2 = 8 East and 14 * 10 - 90 + 0 = 50 North,
    // "JO50" at 10 and 50. Their mean is 9 and 50, so the centre comes out at 10 East, 50.5 North.
    sum.longitude += (AsciiUpper(square[0]) - 'A') * 20 - 180 + (square[2] - '0') * 2;
    sum.latitude += (AsciiUpper(square[1]) - 'A') * 10 - 90 + (square[3] - '0');
  }
  const double n = static_cast<double>(squares.size());
  reading.centre = GeoPoint{EastToGeoLongitude(sum.longitude / n + 1), sum.latitude / n + 0.5};
  return reading;
}

// "N050 07.500" is read as 50 degrees and 7 + 500 / 1000 minutes, which makes 50.125. The widths
// are fixed, so "N50 07.500" gives nothing.
std::optional<double> ReadAdifLocation(std::string_view text, char positive, char negative, double limit) {
  text = WithoutPadding(text);
  if (text.empty()) return std::nullopt;
  const char hemisphere = AsciiUpper(text.front());
  if (hemisphere != positive && hemisphere != negative) return std::nullopt;
  text.remove_prefix(1);
  double degrees = 0;
  if (!TakeDigits(text, 3, 3, degrees) || text.empty() || text.front() != ' ') return std::nullopt;
  text.remove_prefix(1);
  double minutes = 0;
  if (!TakeDigits(text, 2, 2, minutes) || text.empty() || text.front() != '.') return std::nullopt;
  text.remove_prefix(1);
  double fraction = 0;
  const std::size_t fractionDigits = text.size();
  if (!TakeDigits(text, 3, 3, fraction) || !text.empty()) return std::nullopt;
  minutes += fraction / std::pow(10.0, static_cast<double>(fractionDigits));
  const double value = degrees + minutes / 60;
  // The limit holds for the whole value: with 90, "N090 00.000" passes and "N090 00.001" does not.
  if (minutes >= 60 || value > limit) return std::nullopt;
  return hemisphere == positive ? value : -value;
}

// Each pair of characters divides what the pair before it left over. 10 East, 50.5 North gives x =
// 190 and y = 140.5, and these give J and O, 5 and 0, A and M: "JO50AM".
std::string PositionToLocator(GeoPoint position) {
  const double east = position.longitude > 180 ? position.longitude - 360 : position.longitude;
  // The clamp keeps the far edges inside the last field: a latitude of 90 would otherwise give the
  // letter S, one past R.
  const double x = std::clamp(east + 180, 0.0, 359.999999);
  const double y = std::clamp(position.latitude + 90, 0.0, 179.999999);
  std::string locator(6, ' ');
  locator[0] = static_cast<char>('A' + static_cast<int>(x / 20));
  locator[1] = static_cast<char>('A' + static_cast<int>(y / 10));
  locator[2] = static_cast<char>('0' + static_cast<int>(std::fmod(x, 20) / 2));
  locator[3] = static_cast<char>('0' + static_cast<int>(std::fmod(y, 10)));
  locator[4] = static_cast<char>('A' + static_cast<int>(std::fmod(x, 2) * 12));
  locator[5] = static_cast<char>('A' + static_cast<int>(std::fmod(y, 1) * 24));
  return locator;
}

LogContact ContactFromRecord(const LogRecord& record, const LogStation* station) {
  LogContact contact;
  contact.number = record.number;
  contact.call = record.call;
  contact.qsoDate = record.qsoDate;
  contact.timeOn = record.timeOn;
  contact.band = record.band;
  contact.mode = record.mode;
  contact.submode = record.submode;
  contact.grid = record.gridsquare;
  contact.claimedPoints = record.claimedPoints;
  contact.duplicate = record.duplicate;
  // The own station is settled before the first early return, since ComputeContactPaths fills in
  // the starting point even of a contact without a position. Its problem is kept apart from
  // `note`, because it matters only when paths are asked for from the records' own stations.
  if (const HomeStation* first = station ? station->FirstStationNamedBy(record) : nullptr) {
    contact.recordStation = *first;
  } else if (!record.myGridsquare.empty() || !record.myLat.empty() || !record.myLon.empty()) {
    OwnPosition own = OwnPositionOf(record);
    if (own.problem.empty()) {
      contact.recordStation = std::move(own.station);
    } else {
      contact.recordStationProblem = std::move(own.problem);
    }
  }
  // From here each early return leaves hasPosition false and gives the reason in `note`.
  if (!record.problem.empty()) {
    contact.note = record.problem;
    return contact;
  }
  // A day that never was is a fault of the record, as a malformed field is: the date
  // bounds could not place it.
  if (const std::string_view date = WithoutPadding(record.qsoDate); !date.empty() && !IsCalendarDate(date)) {
    contact.note = "QSO_DATE " + Quoted(date) + " is no day (YYYYMMDD)";
    return contact;
  }
  if (WithoutPadding(record.gridsquare).empty() && !WithoutPadding(record.vuccGrids).empty()) {
    const VuccReading vucc = ReadVuccGrids(record.vuccGrids);
    contact.grid = record.vuccGrids;
    if (!vucc.centre) {
      contact.note = vucc.problem;
      return contact;
    }
    contact.locator = PositionToLocator(*vucc.centre);
    contact.target = TargetFromText(contact.locator);
    // TargetFromText places the target by the locator, so the squares' centre has to replace that
    // afterwards. For "JO40,JO50" the locator is "JO50AM", while the position stays at 10 East,
    // 50.5 North.
    contact.target.position = *vucc.centre;
    contact.gridRule = "vucc";
  } else {
    const GridReading grid = ReadGridsquare(record.gridsquare, record.gridsquareName);
    if (!grid.problem.empty()) {
      contact.note = grid.problem;
      return contact;
    }
    contact.locator = grid.locator;
    contact.target = TargetFromText(grid.locator);
    contact.gridRule = grid.rule;
  }
  // A contact off the map keeps its position, and so still gets its paths; only onMap and the note
  // tell it apart.
  contact.hasPosition = true;
  contact.onMap = IsOnMap(contact.target.position);
  if (!contact.onMap) contact.note = "not on this map";
  return contact;
}

void ComputeContactPaths(LogContact& contact, const HomeStation& home, const PathFromHome& fromHome,
                         bool recordStations) {
  const bool own = recordStations && contact.recordStation;
  // Starting from `home` instead would give a path the record does not claim, so the contact loses
  // its position. One that had none already keeps its earlier note.
  if (recordStations && !contact.recordStationProblem.empty() && contact.hasPosition) {
    contact.hasPosition = false;
    contact.onMap = false;
    contact.note = contact.recordStationProblem;
  }
  const HomeStation& station = own ? *contact.recordStation : home;
  contact.from = station.position;
  contact.fromLocator = station.locatorText;
  if (!contact.hasPosition) return;
  // A record's own station is most often the log's, whose path computation is made.
  const bool fromElsewhere = own && (station.position.longitude != home.position.longitude ||
                                     station.position.latitude != home.position.latitude);
  // `fromHome` serves only for exactly equal coordinates; a station that differs at all gets a
  // computation of its own.
  const PathPair pair = fromElsewhere ? PathPairTo(PathFromHome(station.position), contact.target.position)
                                      : PathPairTo(fromHome, contact.target.position);
  contact.path = pair.shortPath;
  contact.longPath = pair.longPath;
}

void ComputePaths(std::vector<LogContact>& contacts, const HomeStation& home, bool recordStations) {
  // Made once, as it is the same for each contact that starts at `home`.
  const PathFromHome fromHome(home.position);
  for (LogContact& contact : contacts) ComputeContactPaths(contact, home, fromHome, recordStations);
}

// Compares the raw field texts: "jo40" and "JO40" count as different words here and merely cost a
// fresh reading. A record without MY_ fields does not match, because Take keeps a first record
// only when one of them is filled. The pointer leads into this object, so a caller that keeps the
// station copies it.
const HomeStation* LogStation::FirstStationNamedBy(const LogRecord& record) const {
  const bool same = station_ && record.myGridsquare == firstGridsquare_ && record.myLat == firstLat_ &&
                    record.myLon == firstLon_;
  return same ? &*station_ : nullptr;
}

void LogStation::Take(const LogRecord& record) {
  // The first problem stays; later records change nothing.
  if (!problem_.empty()) return;
  if (record.myGridsquare.empty() && record.myLat.empty() && record.myLon.empty()) return;
  // Most logs name the same station in every record, in the same words.
  if (FirstStationNamedBy(record)) return;
  OwnPosition own = OwnPositionOf(record);
  if (!own.problem.empty()) {
    // station_ may still hold an earlier record's station, so station() speaks for the whole log
    // only while problem() is empty.
    problem_ = std::move(own.problem);
    return;
  }
  if (!station_) {
    station_ = std::move(own.station);
    firstRecord_ = record.number;
    // `own.station` has been moved from by now, so the text is made from station_.
    firstSource_ = OwnPositionSource(record, *station_);
    firstGridsquare_ = record.myGridsquare;
    firstLat_ = record.myLat;
    firstLon_ = record.myLon;
    return;
  }
  // Positions are compared, not texts: "JO40" and "jo40ll" both come to JO40LL and agree. Each
  // record is held against the first one, not against the one before it.
  if (own.station.position.longitude != station_->position.longitude ||
      own.station.position.latitude != station_->position.latitude) {
    problem_ = "records " + std::to_string(firstRecord_) + " and " + std::to_string(record.number) +
               " disagree on the own station (" + firstSource_ + "; " + OwnPositionSource(record, own.station) + ")";
  }
}

}  // namespace korvalinde
