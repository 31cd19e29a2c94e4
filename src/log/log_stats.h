#pragma once
// What a log adds up to: QSOs, those on the map, the longest distance (ODX), the
// kilometres, the large squares and fields worked, and contest points by the IARU
// Region 1 VHF rule; for the whole log and for each band.

#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "common/records.h"
#include "log/contact.h"
#include "log/contact_list.h"

namespace korvalinde {

// Hands `take` each large square (four upper-case characters) a contact with a position
// was worked in: its locator's, or each square of its VUCC_GRIDS, since a contact on the
// edge or the corner of squares is worked in all of them.
template <typename Take>
void ForEachWorkedSquare(const LogContact& contact, Take&& take) {
  if (contact.gridRule != "vucc") {
    take(std::string_view(contact.locator).substr(0, 4));
    return;
  }
  std::string square;
  for (const char c : contact.grid + ",") {
    if (c == ',') {
      if (square.size() == 4) take(std::string_view(square));
      square.clear();
    } else if (c != ' ' && c != '\t') {
      square += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    }
  }
}

// The IARU Region 1 VHF contest points of a contact: one a kilometre begun, the
// kilometres on a sphere of 111.2 km a degree of great circle between the two
// positions (each a locator's centre), so 0 km scores 1 and 1.01 km scores 2.
int IaruPoints(GeoPoint from, GeoPoint to);

// Gives each contact with a position its points (a duplicate scores 0), and where the
// log claims other points, a note saying so.
void ScorePoints(std::vector<LogContact>& contacts);
void ScorePoints(ContactList& contacts);
// The same for one contact.
void ScoreContact(LogContact& contact);

struct Odx {
  std::string call;
  std::string locator;
  double distanceKm = 0;
};

struct BandStats {
  std::string band;  // as the first contact on it names it; empty for none
  std::uint64_t qsos = 0;
  std::uint64_t onMap = 0;
  std::optional<Odx> odx;
  double totalKm = 0;  // duplicates not counted
  std::uint64_t squares = 0;
  std::uint64_t fields = 0;
  std::uint64_t points = 0;
};

struct LogStats {
  BandStats all;
  std::vector<BandStats> bands;  // in the order the log first names them
  bool withPoints = false;
};

// The statistics added up contact by contact, for a writer that goes through the
// contacts once.
class StatsCollector {
 public:
  explicit StatsCollector(bool withPoints);
  ~StatsCollector();
  StatsCollector(const StatsCollector&) = delete;
  StatsCollector& operator=(const StatsCollector&) = delete;
  void Add(const LogContact& contact);
  LogStats Done();

 private:
  struct Tallies;
  bool withPoints_;
  std::unique_ptr<Tallies> tallies_;
};

// Bands are told apart in any letter case, as ADIF names them.
LogStats ComputeStats(const std::vector<LogContact>& contacts, bool withPoints);
LogStats ComputeStats(const ContactList& contacts, bool withPoints);

// The block the text table ends with.
void WriteStatsText(std::ostream& out, const LogStats& stats);
// One line for the whole log ("all"), then one a band, with a heading line; CR LF.
void WriteStatsCsv(std::ostream& out, const LogStats& stats);
// The JSON object of the table's "stats" member, as text.
std::string StatsJsonText(const LogStats& stats);

}  // namespace korvalinde
