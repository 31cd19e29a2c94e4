/*
 * Scores contacts by the contest rule, adds them up for the whole log and for each band, and
 * writes the sums as text, CSV or JSON. ScorePoints or ScoreContact has to run before the
 * statistics, which only add up the points they find in a contact. StatsCollector::Add puts a
 * contact into two tallies, the whole log's and its band's, and Done turns them into a LogStats,
 * which is all the writers read. withPoints decides only whether the points are shown; they are
 * added up either way.
 */
#include "log/log_stats.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <string_view>
#include <vector>

#include "common/number_text.h"
#include "common/rounding.h"
#include "geometry/long_path.h"
#include "pc/cp437.h"

namespace korvalinde {
namespace {

constexpr double kIaruKmPerDegree = 111.2;

double Radians(double degrees) { return degrees * std::numbers::pi / 180; }

std::string LowerAscii(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

// The last digit stays when all are zeros: "007" gives "7" and "000" gives "0". `digits` must not
// be empty; ScoreContact returns on an empty claim before it comes here.
std::string_view WithoutLeadingZeros(std::string_view digits) {
  const std::size_t first = digits.find_first_not_of('0');
  return first == std::string_view::npos ? digits.substr(digits.size() - 1) : digits.substr(first);
}

// Which of a locator grid's cells were worked, one bit a cell: a set without a hash
// for each contact, which took much of a long log's time.
class WorkedCells {
 public:
  explicit WorkedCells(std::size_t cells) : worked_(cells) {}
  // at() throws for a cell outside the grid, so the plain index after it is in range. The count
  // grows only when a cell is first marked, which spares count() a pass over the bits.
  void Add(std::size_t cell) {
    if (worked_.at(cell)) return;
    worked_[cell] = true;
    ++count_;
  }
  std::uint64_t count() const { return count_; }

 private:
  std::vector<bool> worked_;
  std::uint64_t count_ = 0;
};

// 18 x 18 fields, 10 x 10 squares in each.
constexpr std::size_t kFields = 18 * 18;
// 32,400 bits, about 4 KB, for each tally: one a band and one for the whole log.
constexpr std::size_t kSquares = kFields * 100;

// The field and the square of a contact's locator, always six valid characters
// (upper case, from its grid or its VUCC centre), as cell numbers.
std::size_t FieldNumber(std::string_view locator) {
  return static_cast<std::size_t>(locator[0] - 'A') * 18 + static_cast<std::size_t>(locator[1] - 'A');
}

// JN58: J is 9 and N is 13, so the field is 9 * 18 + 13 = 175 and the square 175 * 100 + 58 =
// 17558. Only the first four characters count.
std::size_t SquareNumber(std::string_view locator) {
  return FieldNumber(locator) * 100 + static_cast<std::size_t>(locator[2] - '0') * 10 +
         static_cast<std::size_t>(locator[3] - '0');
}

// The figures of one band, or of the whole log, while they are added up.
struct Tally {
  BandStats stats;
  WorkedCells squares{kSquares};
  WorkedCells fields{kFields};

  // The order of the returns is the rule: a contact without a position counts as a QSO only (and
  // on the map if so marked), while a duplicate still counts for its squares and fields but adds
  // no kilometres or points and cannot be the ODX.
  void Add(const LogContact& contact) {
    ++stats.qsos;
    if (contact.onMap) ++stats.onMap;
    if (!contact.hasPosition) return;
    AddSquaresOf(contact);
    if (contact.duplicate) return;
    stats.totalKm += contact.path.distanceKm;
    stats.points += static_cast<std::uint64_t>(contact.points);
    // Of equal distances the first contact stays the ODX. The test for an empty `odx` lets a
    // contact at 0 km become one.
    if (!stats.odx || contact.path.distanceKm > stats.odx->distanceKm) {
      stats.odx = Odx{contact.call, contact.locator, contact.path.distanceKm};
    }
  }

  void AddSquaresOf(const LogContact& contact) {
    ForEachWorkedSquare(contact, [this](std::string_view square) { AddSquare(square); });
  }

  void AddSquare(std::string_view locator) {
    fields.Add(FieldNumber(locator));
    squares.Add(SquareNumber(locator));
  }

  // The cell counts reach `stats` only here; until then its squares and fields are 0.
  BandStats Done() {
    stats.squares = squares.count();
    stats.fields = fields.count();
    return stats;
  }
};

std::string WholeKm(double km) { return NumberText(km, 1, 0); }

std::string OdxText(const std::optional<Odx>& odx) {
  if (!odx) return "";
  return odx->call + " " + odx->locator + " " + WholeKm(odx->distanceKm) + " km";
}

// A text wider than its column is kept whole and pushes the rest of the line to the right.
std::string RightAligned(const std::string& text, std::size_t width) {
  return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

std::string Padded(const std::string& text, std::size_t width) {
  return text.size() >= width ? text : text + std::string(width - text.size(), ' ');
}

// The widths match the heading in WriteStatsText: "BAND" to the end of "QSOS" is 14 characters, 8
// + 6 here. Change both together.
void WriteStatsLine(std::ostream& out, const std::string& name, const BandStats& s, bool withPoints) {
  std::string line = Padded(name, 8) + RightAligned(std::to_string(s.qsos), 6) +
                     RightAligned(std::to_string(s.onMap), 8) + RightAligned(WholeKm(s.totalKm), 10) +
                     RightAligned(std::to_string(s.squares), 9) + RightAligned(std::to_string(s.fields), 8);
  if (withPoints) line += RightAligned(std::to_string(s.points), 9);
  line += "  " + OdxText(s.odx);
  // Without an ODX the line would end in blanks.
  line.erase(line.find_last_not_of(' ') + 1);
  out << line << '\n';
}

// `odx` is null when no contact qualified, and `points` is null when they were not asked for,
// which tells that apart from a score of 0.
nlohmann::json StatsJson(const BandStats& s, bool withPoints) {
  nlohmann::json odx = nullptr;
  if (s.odx) {
    odx = {{"call", s.odx->call}, {"locator", s.odx->locator}, {"distance_km", Round(s.odx->distanceKm)}};
  }
  return {{"qsos", s.qsos},
          {"on_map", s.onMap},
          {"odx", odx},
          {"total_km", Round(s.totalKm)},
          {"squares", s.squares},
          {"fields", s.fields},
          {"points", withPoints ? nlohmann::json(s.points) : nlohmann::json(nullptr)}};
}

// A quote inside is doubled: a"b becomes "a""b".
std::string CsvText(const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string quoted = "\"";
  for (const char c : text) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  return quoted + "\"";
}

// Missing figures leave their cells empty but keep the commas, so the ten columns of the heading
// in WriteStatsCsv still line up.
void WriteCsvLine(std::ostream& out, const std::string& band, const BandStats& s, bool withPoints) {
  out << CsvText(band) << ',' << s.qsos << ',' << s.onMap << ',' << (s.odx ? CsvText(s.odx->call) : "") << ','
      << (s.odx ? s.odx->locator : "") << ',' << (s.odx ? WholeKm(s.odx->distanceKm) : "") << ','
      << WholeKm(s.totalKm) << ',' << s.squares << ',' << s.fields << ','
      << (withPoints ? std::to_string(s.points) : "") << "\r\n";
}

}  // namespace

int IaruPoints(GeoPoint from, GeoPoint to) {
  const double cosCentral = std::sin(Radians(from.latitude)) * std::sin(Radians(to.latitude)) +
                            std::cos(Radians(from.latitude)) * std::cos(Radians(to.latitude)) *
                                std::cos(Radians(from.longitude - to.longitude));
  // Rounding can put the cosine of two equal positions just above 1, where acos gives NaN; the
  // clamp keeps it at 0 degrees. One degree then gives 111.2 km, and 112 points.
  const double degrees = std::acos(std::clamp(cosCentral, -1.0, 1.0)) * 180 / std::numbers::pi;
  return static_cast<int>(std::floor(kIaruKmPerDegree * degrees)) + 1;
}

// A second run on the same contact would add the claim's note again.
void ScoreContact(LogContact& contact) {
  contact.points = 0;
  if (!contact.hasPosition) return;
  // The rule measures from locator to locator: a station given by its exact position
  // (MY_LAT/MY_LON, a station file) scores from the centre of its subsquare.
  const GeoPoint own = LocatorCentre(contact.fromLocator).value_or(contact.from);
  // A duplicate keeps the 0 set above, and a claim of "0" agrees with it.
  if (!contact.duplicate) contact.points = IaruPoints(own, contact.target.position);
  if (contact.claimedPoints.empty()) return;
  const std::string scored = std::to_string(contact.points);
  // Compared as text, so a claim of any length is taken without overflow: "0012" agrees with 12,
  // while "12.0" is not all digits and gets a note.
  if (IsAsciiDigits(contact.claimedPoints) && WithoutLeadingZeros(contact.claimedPoints) == scored) return;
  const std::string note = "claims " + contact.claimedPoints + " points, the rule gives " + scored +
                           (contact.duplicate ? " (a duplicate)" : "");
  contact.note = contact.note.empty() ? note : contact.note + "; " + note;
}

void ScorePoints(std::vector<LogContact>& contacts) {
  for (LogContact& contact : contacts) ScoreContact(contact);
}

void ScorePoints(ContactList& contacts) { contacts.AmendEach(ScoreContact); }

namespace {

template <typename Contacts>
LogStats ComputeStatsOf(const Contacts& contacts, bool withPoints) {
  StatsCollector collector(withPoints);
  for (const LogContact& contact : contacts) collector.Add(contact);
  return collector.Done();
}

}  // namespace

// `order` and `bands` run in step: order[i] is the lower-case name by which bands[i] is found,
// whose stats.band keeps the first contact's spelling.
struct StatsCollector::Tallies {
  Tally all;
  std::vector<std::string> order;
  std::vector<Tally> bands;
};

StatsCollector::StatsCollector(bool withPoints) : withPoints_(withPoints), tallies_(std::make_unique<Tallies>()) {}

// Defined here because unique_ptr needs the complete Tallies to delete it, and the header only
// declares that type.
StatsCollector::~StatsCollector() = default;

// "2M" and then "2m" share one entry, shown as "2M". Contacts without a band share one with an
// empty name.
void StatsCollector::Add(const LogContact& contact) {
  Tallies& t = *tallies_;
  t.all.Add(contact);
  std::size_t i = 0;
  while (i < t.order.size() && !EqualsIgnoringAsciiCase(t.order[i], contact.band)) ++i;
  if (i == t.order.size()) {
    t.order.push_back(LowerAscii(contact.band));
    t.bands.emplace_back();
    t.bands.back().stats.band = contact.band;
  }
  t.bands[i].Add(contact);
}

// The tallies are copied, not emptied, so more contacts may be added and Done called again.
LogStats StatsCollector::Done() {
  LogStats stats;
  stats.withPoints = withPoints_;
  stats.all = tallies_->all.Done();
  for (Tally& band : tallies_->bands) stats.bands.push_back(band.Done());
  return stats;
}

LogStats ComputeStats(const std::vector<LogContact>& contacts, bool withPoints) {
  return ComputeStatsOf(contacts, withPoints);
}

LogStats ComputeStats(const ContactList& contacts, bool withPoints) { return ComputeStatsOf(contacts, withPoints); }

// The whole log comes last here but first in the CSV, and only this form writes "(none)" for an
// empty band name.
void WriteStatsText(std::ostream& out, const LogStats& stats) {
  std::string heading = "BAND      QSOS  ON MAP  TOTAL KM  SQUARES  FIELDS";
  if (stats.withPoints) heading += "   POINTS";
  out << '\n' << heading << "  ODX\n";
  for (const BandStats& band : stats.bands) WriteStatsLine(out, band.band.empty() ? "(none)" : band.band, band, stats.withPoints);
  WriteStatsLine(out, "all", stats.all, stats.withPoints);
}

void WriteStatsCsv(std::ostream& out, const LogStats& stats) {
  out << "band,qsos,on_map,odx_call,odx_locator,odx_km,total_km,squares,fields,points\r\n";
  WriteCsvLine(out, "all", stats.all, stats.withPoints);
  for (const BandStats& band : stats.bands) WriteCsvLine(out, band.band, band, stats.withPoints);
}

// The whole log's figures are members of the object itself; the bands follow in an array, with the
// same members plus "band".
std::string StatsJsonText(const LogStats& stats) {
  nlohmann::json json = StatsJson(stats.all, stats.withPoints);
  nlohmann::json bands = nlohmann::json::array();
  for (const BandStats& band : stats.bands) {
    nlohmann::json entry = {{"band", band.band}};
    entry.update(StatsJson(band, stats.withPoints));
    bands.push_back(std::move(entry));
  }
  json["bands"] = std::move(bands);
  // A call or band may hold broken UTF-8, on which dump would throw by default; `replace` writes
  // U+FFFD instead.
  return json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace korvalinde
