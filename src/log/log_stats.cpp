#include "log/log_stats.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <unordered_set>
#include <string_view>

#include "common/number_text.h"
#include "common/rounding.h"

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

bool IsDigits(std::string_view text) {
  if (text.empty()) return false;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

std::string_view WithoutLeadingZeros(std::string_view digits) {
  const std::size_t first = digits.find_first_not_of('0');
  return first == std::string_view::npos ? digits.substr(digits.size() - 1) : digits.substr(first);
}

// The figures of one band, or of the whole log, while they are added up.
struct Tally {
  BandStats stats;
  // The locator's first four and first two characters, packed into a number.
  std::unordered_set<std::uint32_t> squares;
  std::unordered_set<std::uint32_t> fields;

  void Add(const LogContact& contact) {
    ++stats.qsos;
    if (contact.onMap) ++stats.onMap;
    if (!contact.hasPosition) return;
    const auto byte = [&](std::size_t i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(contact.locator[i])); };
    fields.insert(byte(0) << 8 | byte(1));
    squares.insert(byte(0) << 24 | byte(1) << 16 | byte(2) << 8 | byte(3));
    if (contact.duplicate) return;
    stats.totalKm += contact.path.distanceKm;
    stats.points += static_cast<std::uint64_t>(contact.points);
    if (!stats.odx || contact.path.distanceKm > stats.odx->distanceKm) {
      stats.odx = Odx{contact.call, contact.locator, contact.path.distanceKm};
    }
  }

  BandStats Done() {
    stats.squares = squares.size();
    stats.fields = fields.size();
    return stats;
  }
};

std::string WholeKm(double km) { return NumberText(km, 1, 0); }

std::string OdxText(const std::optional<Odx>& odx) {
  if (!odx) return "";
  return odx->call + " " + odx->locator + " " + WholeKm(odx->distanceKm) + " km";
}

std::string RightAligned(const std::string& text, std::size_t width) {
  return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

std::string Padded(const std::string& text, std::size_t width) {
  return text.size() >= width ? text : text + std::string(width - text.size(), ' ');
}

void WriteStatsLine(std::ostream& out, const std::string& name, const BandStats& s, bool withPoints) {
  std::string line = Padded(name, 8) + RightAligned(std::to_string(s.qsos), 6) +
                     RightAligned(std::to_string(s.onMap), 8) + RightAligned(WholeKm(s.totalKm), 10) +
                     RightAligned(std::to_string(s.squares), 9) + RightAligned(std::to_string(s.fields), 8);
  if (withPoints) line += RightAligned(std::to_string(s.points), 9);
  line += "  " + OdxText(s.odx);
  line.erase(line.find_last_not_of(' ') + 1);
  out << line << '\n';
}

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

std::string CsvText(const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string quoted = "\"";
  for (const char c : text) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  return quoted + "\"";
}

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
  const double degrees = std::acos(std::clamp(cosCentral, -1.0, 1.0)) * 180 / std::numbers::pi;
  return static_cast<int>(std::floor(kIaruKmPerDegree * degrees)) + 1;
}

void ScoreContact(LogContact& contact) {
  contact.points = 0;
  if (!contact.hasPosition) return;
  if (!contact.duplicate) contact.points = IaruPoints(contact.from, contact.target.position);
  if (contact.claimedPoints.empty()) return;
  const std::string scored = std::to_string(contact.points);
  if (IsDigits(contact.claimedPoints) && WithoutLeadingZeros(contact.claimedPoints) == scored) return;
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

struct StatsCollector::Tallies {
  Tally all;
  std::vector<std::string> order;
  std::vector<Tally> bands;
};

StatsCollector::StatsCollector(bool withPoints) : withPoints_(withPoints), tallies_(std::make_unique<Tallies>()) {}

StatsCollector::~StatsCollector() = default;

void StatsCollector::Add(const LogContact& contact) {
  Tallies& t = *tallies_;
  t.all.Add(contact);
  const std::string key = LowerAscii(contact.band);
  std::size_t i = 0;
  while (i < t.order.size() && t.order[i] != key) ++i;
  if (i == t.order.size()) {
    t.order.push_back(key);
    t.bands.emplace_back();
    t.bands.back().stats.band = contact.band;
  }
  t.bands[i].Add(contact);
}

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

std::string StatsJsonText(const LogStats& stats) {
  nlohmann::json json = StatsJson(stats.all, stats.withPoints);
  nlohmann::json bands = nlohmann::json::array();
  for (const BandStats& band : stats.bands) {
    nlohmann::json entry = {{"band", band.band}};
    entry.update(StatsJson(band, stats.withPoints));
    bands.push_back(std::move(entry));
  }
  json["bands"] = std::move(bands);
  return json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace korvalinde
