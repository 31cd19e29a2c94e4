#include "log/log_table.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>

#include "common/number_text.h"
#include "log/log_stats.h"
#include "pc/cp437.h"

namespace korvalinde {
namespace {

constexpr std::array<std::string_view, 22> kCsvColumns = {
    "call",         "date",          "time",         "band",          "mode",
    "submode",      "locator",       "grid_given",   "grid_used",     "grid_rule",
    "longitude_w",  "latitude_n",    "latitude_deg", "longitude_deg", "distance_km",
    "bearing_deg",  "long_path_km",  "long_path_bearing_deg",         "my_locator",
    "points",       "claimed_points", "note"};

// ADIF's YYYYMMDD as 2026-01-03; anything else as given.
std::string IsoDate(std::string_view date) {
  if (date.size() != 8 || !IsAsciiDigits(date)) return std::string(date);
  const char iso[] = {date[0], date[1], date[2], date[3], '-', date[4], date[5], '-', date[6], date[7]};
  return std::string(iso, sizeof iso);
}

// HHMM as 07:00 and HHMMSS as 07:00:15; anything else as given.
std::string IsoTime(std::string_view time) {
  if ((time.size() != 4 && time.size() != 6) || !IsAsciiDigits(time)) return std::string(time);
  const char iso[] = {time[0], time[1], ':', time[2], time[3], ':', time.size() == 6 ? time[4] : '0',
                      time.size() == 6 ? time[5] : '0'};
  return std::string(iso, time.size() == 6 ? 8 : 5);
}

// Signed decimal degrees, North and East positive, to a tenth of a metre or so.
void AppendSignedDegrees(std::string& out, double degrees) {
  const std::size_t start = out.size();
  AppendNumberText(out, degrees, 1, 6);
  out.erase(out.find_last_not_of('0') + 1);
  if (out.back() == '.') out.pop_back();
  if (std::string_view(out).substr(start) == "-0") out.replace(start, 2, "0");
}

double EastLongitude(double longitude) { return longitude > 180 ? longitude - 360 : longitude; }

std::string SignedDegrees(double degrees) {
  std::string text;
  AppendSignedDegrees(text, degrees);
  return text;
}

std::string EastDegrees(double longitude) { return SignedDegrees(EastLongitude(longitude)); }

// What the mode column of the text shows: the submode when there is one (FT4, not
// MFSK).
std::string_view ShownMode(const LogContact& contact) {
  return contact.submode.empty() ? std::string_view(contact.mode) : std::string_view(contact.submode);
}

std::string Trim(std::string text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Characters of a valid UTF-8 text: every byte but the continuation bytes.
std::size_t CharacterCount(std::string_view text) {
  std::size_t count = 0;
  for (const char c : text) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return count;
}

// The locator used, or the GRIDSQUARE as given when it gave none.
std::string_view LocatorColumn(const LogContact& contact) {
  return contact.locator.empty() ? std::string_view(contact.grid) : std::string_view(contact.locator);
}

// The blanks between two columns.
constexpr std::size_t kColumnGap = 2;

struct TextColumn {
  std::string_view heading;
  std::size_t width;
  bool right;
};

constexpr std::size_t kTextColumnCount = 13;

constexpr std::array<TextColumn, kTextColumnCount> kTextColumns = {{
    {"CALL", 10, false},
    {"DATE", 8, false},
    {"TIME", 6, false},
    {"BAND", 5, false},
    {"MODE", 5, false},
    {"LOCATOR", 7, false},
    {"LONGITUDE", 9, true},
    {"LATITUDE", 8, true},
    {"KM", 5, true},
    {"DEG", 3, true},
    {"LP KM", 5, true},
    {"LP DEG", 6, true},
    {"FROM", 6, false},  // only in a log whose records have stations of their own
}};

bool IsPrintableAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c < 0x7F; });
}

// The text as Printable shows it, added to `line`; most of a log is printable ASCII,
// added as it is.
void AppendPrintable(std::string& line, std::string_view text) {
  if (IsPrintableAscii(text)) {
    line += text;
  } else {
    line += Printable(text);
  }
}

// `shown`, a printable text of `characters` characters, padded or right-aligned to
// column `i`, then the gap to the next.
void AppendAligned(std::string& line, std::size_t i, std::string_view shown, std::size_t characters) {
  const TextColumn& column = kTextColumns[i];
  const std::size_t blanks = characters < column.width ? column.width - characters : 0;
  if (column.right) line.append(blanks, ' ');
  line += shown;
  line.append((column.right ? 0 : blanks) + kColumnGap, ' ');
}

// Cell `i` of a line: `text` as it is shown, aligned in its column.
void AppendCell(std::string& line, std::size_t i, std::string_view text) {
  if (IsPrintableAscii(text)) return AppendAligned(line, i, text, text.size());
  const std::string shown = Printable(text);
  AppendAligned(line, i, shown, CharacterCount(shown));
}

// A figure with `decimals` and its `unit` right-aligned in cell `i`, then the gap.
void AppendFigure(std::string& line, std::size_t i, double value, int decimals, std::string_view unit = {}) {
  AppendNumberText(line, value, static_cast<int>(kTextColumns[i].width - unit.size()), decimals);
  line += unit;
  line.append(kColumnGap, ' ');
}

// The note ends the line, and the blanks of empty cells before it go.
void EndTextLine(std::ostream& out, std::string& line, std::string_view note) {
  AppendPrintable(line, note);
  line.erase(line.find_last_not_of(' ') + 1);
  line += '\n';
  out << line;
}

void WriteTextHeadings(std::ostream& out, bool withFrom) {
  std::string line;
  for (std::size_t i = 0; i < kTextColumnCount - (withFrom ? 0 : 1); ++i) AppendCell(line, i, kTextColumns[i].heading);
  EndTextLine(out, line, "NOTE");
}

void WriteTextRow(std::ostream& out, std::string& line, const LogContact& contact, bool withFrom) {
  line.clear();
  AppendCell(line, 0, contact.call);
  AppendCell(line, 1, contact.qsoDate);
  AppendCell(line, 2, contact.timeOn);
  AppendCell(line, 3, contact.band);
  AppendCell(line, 4, ShownMode(contact));
  AppendCell(line, 5, LocatorColumn(contact));
  if (contact.hasPosition) {
    AppendFigure(line, 6, 360.0 - contact.target.position.longitude, 2, " W");
    AppendFigure(line, 7, contact.target.position.latitude, 2, " N");
    AppendFigure(line, 8, contact.path.distanceKm, 0);
    AppendFigure(line, 9, contact.path.bearingDeg, 0);
    AppendFigure(line, 10, contact.longPath.distanceKm, 0);
    AppendFigure(line, 11, contact.longPath.bearingDeg, 0);
    if (withFrom) AppendCell(line, 12, contact.fromLocator);
  } else {
    for (std::size_t i = 6; i < kTextColumnCount - (withFrom ? 0 : 1); ++i) AppendCell(line, i, {});
  }
  EndTextLine(out, line, contact.note);
}

// Whether the text needs its FROM column. The compact list knows without being gone
// through, which would work every path out once more.
bool FromOtherStations(const std::vector<LogContact>& contacts, const HomeStation& home) {
  return std::any_of(contacts.begin(), contacts.end(), [&](const LogContact& contact) {
    return contact.hasPosition && contact.fromLocator != home.locatorText;
  });
}

bool FromOtherStations(const ContactList& contacts, const HomeStation&) { return contacts.FromOtherStations(); }

// The program's own texts, blanks and all, with the units as the panel shows them.
template <typename Contacts>
void WriteText(std::ostream& out, const HomeStation& home, const Contacts& contacts, TableOptions options) {
  out << "Own station " << Printable(home.locatorText) << "  " << LongitudeText(home.position.longitude)
      << "  " << LatitudeText(home.position.latitude) << "\n\n";
  const bool withFrom = FromOtherStations(contacts, home);
  WriteTextHeadings(out, withFrom);
  std::size_t onMap = 0;
  StatsCollector stats(options.points);
  std::string line;
  for (const LogContact& contact : contacts) {
    stats.Add(contact);
    WriteTextRow(out, line, contact, withFrom);
    if (contact.onMap) ++onMap;
  }
  out << '\n' << onMap << " of " << contacts.size() << " contacts on the map\n";
  WriteStatsText(out, stats.Done());
}

// A spreadsheet would take a cell that starts with one of these for a formula.
bool StartsLikeFormula(std::string_view text) {
  return !text.empty() && std::string_view("=+-@").find(text.front()) != std::string_view::npos;
}

std::string CsvCell(std::string_view text, bool isText) {
  std::string cell = Printable(text);
  if (isText && StartsLikeFormula(cell)) cell.insert(0, 1, '\'');
  if (cell.find_first_of(",\"") == std::string::npos) return cell;
  std::string quoted = "\"";
  for (const char c : cell) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

std::string PointsText(const LogContact& contact, TableOptions options) {
  return options.points && contact.hasPosition ? std::to_string(contact.points) : std::string();
}

template <typename Contacts>
void WriteCsv(std::ostream& out, const Contacts& contacts, TableOptions options) {
  for (std::size_t i = 0; i < kCsvColumns.size(); ++i) out << (i ? "," : "") << kCsvColumns[i];
  out << "\r\n";
  for (const LogContact& contact : contacts) {
    const ContactFigures figures = FiguresOf(contact);
    out << CsvCell(contact.call, true) << ',' << CsvCell(IsoDate(contact.qsoDate), true) << ','
        << CsvCell(IsoTime(contact.timeOn), true) << ',' << CsvCell(contact.band, true) << ','
        << CsvCell(contact.mode, true) << ',' << CsvCell(contact.submode, true) << ','
        << CsvCell(LocatorColumn(contact), true) << ',' << CsvCell(contact.grid, true) << ',' << contact.locator
        << ',' << contact.gridRule << ',' << figures.longitudeW << ',' << figures.latitudeN << ','
        << figures.latitudeDeg << ',' << figures.longitudeDeg << ',' << figures.distanceKm << ','
        << figures.bearingDeg << ',' << figures.longPathKm << ',' << figures.longPathBearingDeg << ','
        << CsvCell(contact.fromLocator, true) << ',' << PointsText(contact, options) << ','
        << CsvCell(contact.claimedPoints, true) << ',' << CsvCell(contact.note, true) << "\r\n";
  }
}

nlohmann::json JsonNumber(const std::string& text) {
  if (text.empty()) return nullptr;
  if (text.find('.') == std::string::npos) return std::stol(text);
  return std::stod(text);
}

std::string JsonText(const nlohmann::json& value) {
  return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// "key": after the object's first member a comma first.
void AppendJsonKey(std::string& out, std::string_view key) {
  const bool comma = out.back() != '{';
  // Written in place, punctuation and all: a row has two dozen keys.
  const std::size_t at = out.size();
  out.resize(at + (comma ? 1 : 0) + key.size() + 3);
  char* next = out.data() + at;
  if (comma) *next++ = ',';
  *next++ = '"';
  next = std::copy(key.begin(), key.end(), next);
  *next++ = '"';
  *next = ':';
}

// Whether a character of a JSON string is written as it is.
bool IsPlainJsonChar(unsigned char c) { return c >= 0x20 && c < 0x80 && c != '"' && c != '\\'; }

// A JSON string: valid UTF-8 as it is, each broken piece as U+FFFD (as the JSON
// library writes the station and the statistics), quotes, backslashes and control
// characters escaped.
void AppendJsonString(std::string& out, std::string_view text) {
  out += '"';
  while (!text.empty()) {
    // Most of a text needs no escape: taken in one piece.
    std::size_t plain = 0;
    while (plain < text.size() && IsPlainJsonChar(static_cast<unsigned char>(text[plain]))) ++plain;
    out += text.substr(0, plain);
    text.remove_prefix(plain);
    if (text.empty()) break;
    const auto c = static_cast<unsigned char>(text.front());
    if (c >= 0x80) {
      std::size_t length = 0;
      if (DecodeUtf8(text, length)) {
        out.append(text.substr(0, length));
      } else {
        out += std::string_view("\xEF\xBF\xBD");
      }
      text.remove_prefix(std::max<std::size_t>(length, 1));
      continue;
    }
    text.remove_prefix(1);
    switch (c) {
      case '"': out += std::string_view("\\\""); break;
      case '\\': out += std::string_view("\\\\"); break;
      case '\n': out += std::string_view("\\n"); break;
      case '\r': out += std::string_view("\\r"); break;
      case '\t': out += std::string_view("\\t"); break;
      default: {
        constexpr std::string_view kHex = "0123456789abcdef";
        out += std::string_view("\\u00");
        out += kHex[c >> 4];
        out += kHex[c & 15];
      }
    }
  }
  out += '"';
}

// One object a line inside the list, so that a long log is written as it goes.
template <typename Contacts>
void WriteJson(std::ostream& out, const HomeStation& home, const Contacts& contacts, TableOptions options) {
  const nlohmann::json station = {
      {"locator", home.locatorText},
      {"longitude_w", JsonNumber(Trim(NumberText(360 - home.position.longitude, 6, 2)))},
      {"latitude_n", JsonNumber(Trim(NumberText(home.position.latitude, 6, 2)))},
      {"latitude_deg", JsonNumber(SignedDegrees(home.position.latitude))},
      {"longitude_deg", JsonNumber(EastDegrees(home.position.longitude))}};
  out << "{\"station\":" << JsonText(station) << ",\n\"contacts\":[";
  // Each row written by hand: a JSON object built and dumped for every row took
  // most of the time of a long log.
  std::string row;
  bool first = true;
  StatsCollector stats(options.points);
  for (const LogContact& contact : contacts) {
    stats.Add(contact);
    row.assign(first ? "\n{" : ",\n{");
    first = false;
    const auto text = [&](std::string_view key, std::string_view value) {
      AppendJsonKey(row, key);
      AppendJsonString(row, value);
    };
    const auto number = [&](std::string_view key, std::string_view value) {
      AppendJsonKey(row, key);
      row += value.empty() ? std::string_view("null") : value;
    };
    number("record", std::to_string(contact.number));
    text("call", contact.call);
    text("date", IsoDate(contact.qsoDate));
    text("time", IsoTime(contact.timeOn));
    text("band", contact.band);
    text("mode", contact.mode);
    text("submode", contact.submode);
    text("locator", LocatorColumn(contact));
    text("grid_given", contact.grid);
    text("grid_used", contact.locator);
    text("grid_rule", contact.gridRule);
    // The figures of FiguresOf, written straight into the row.
    const auto figure = [&](std::string_view key, double value, int decimals) {
      AppendJsonKey(row, key);
      if (contact.hasPosition) {
        AppendNumberText(row, value, 0, decimals);
      } else {
        row += std::string_view("null");
      }
    };
    const auto degrees = [&](std::string_view key, double value) {
      AppendJsonKey(row, key);
      if (contact.hasPosition) {
        AppendSignedDegrees(row, value);
      } else {
        row += std::string_view("null");
      }
    };
    const GeoPoint& position = contact.target.position;
    figure("longitude_w", 360 - position.longitude, 2);
    figure("latitude_n", position.latitude, 2);
    degrees("latitude_deg", position.latitude);
    degrees("longitude_deg", EastLongitude(position.longitude));
    figure("distance_km", contact.path.distanceKm, 0);
    figure("bearing_deg", contact.path.bearingDeg, 0);
    figure("long_path_km", contact.longPath.distanceKm, 0);
    figure("long_path_bearing_deg", contact.longPath.bearingDeg, 0);
    text("my_locator", contact.fromLocator);
    number("points", PointsText(contact, options));
    text("claimed_points", contact.claimedPoints);
    number("on_map", contact.onMap ? "true" : "false");
    text("note", contact.note);
    row += '}';
    out << row;
  }
  out << "\n],\n\"stats\":" << StatsJsonText(stats.Done()) << "}\n";
}

}  // namespace

ContactFigures FiguresOf(const LogContact& contact) {
  if (!contact.hasPosition) return {};
  return {NumberText(360 - contact.target.position.longitude, 0, 2),
          NumberText(contact.target.position.latitude, 0, 2),
          NumberText(contact.path.distanceKm, 0, 0),
          NumberText(contact.path.bearingDeg, 0, 0),
          NumberText(contact.longPath.distanceKm, 0, 0),
          NumberText(contact.longPath.bearingDeg, 0, 0),
          SignedDegrees(contact.target.position.latitude),
          EastDegrees(contact.target.position.longitude)};
}

namespace {

// A list in memory or a compact one: both are gone through in order.
template <typename Contacts>
void WriteTableOf(std::ostream& out, TableFormat format, const HomeStation& home, const Contacts& contacts,
                  TableOptions options) {
  switch (format) {
    case TableFormat::kText: WriteText(out, home, contacts, options); break;
    case TableFormat::kCsv: WriteCsv(out, contacts, options); break;
    case TableFormat::kJson: WriteJson(out, home, contacts, options); break;
  }
}

}  // namespace

void WriteTable(std::ostream& out, TableFormat format, const HomeStation& home,
                const std::vector<LogContact>& contacts, TableOptions options) {
  WriteTableOf(out, format, home, contacts, options);
}

void WriteTable(std::ostream& out, TableFormat format, const HomeStation& home, const ContactList& contacts,
                TableOptions options) {
  WriteTableOf(out, format, home, contacts, options);
}

}  // namespace korvalinde
