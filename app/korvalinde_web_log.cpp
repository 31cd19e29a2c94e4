// The web page's log mode: an ADIF log shown as korvalinde-log shows it, its map on
// the emulated PC's screen and its table for the page. A program of its own
// beside the page's korvalinde.wasm: it never waits for a key, so it needs none of
// the Asyncify machinery, and the map page stays as small as it was.

#include <emscripten.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "log/adx_fields.h"
#include "log/azimuthal_log_map.h"
#include "log/contact.h"
#include "log/log_format.h"
#include "log/log_map.h"
#include "log/log_stats.h"
#include "log/log_table.h"
#include "map/azimuthal_map.h"
#include "pc/adapter_names.h"
#include "pc/disk.h"
#include "pc/graphics.h"
#include "pc/machine.h"
#include "pc/program_exit.h"
#include "hosts/web/web_host.h"
#include "station/station_file.h"
#include "station/station_reader.h"

namespace {

using namespace korvalinde;

std::string JsonText(const nlohmann::json& value) {
  return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Tells the page how many records have been read, every so many.
EM_JS(void, ReportRecordsRead, (double records), { Module.korvalindeHost.progress(records); });

constexpr std::uint64_t kRecordsPerReport = 10000;

// Takes each record into `log`, telling the page now and then how far it is.
void TakeRecord(LogContacts& log, LogRecord record) {
  log.Take(record);
  const std::uint64_t taken = log.contacts.size();
  if (taken % kRecordsPerReport == 0) ReportRecordsRead(static_cast<double>(taken));
}

const char* Answer(std::string text) {
  static std::string answer;
  answer = std::move(text);
  return answer.c_str();
}

// The log shown last. Its contacts stay here, and the page's worker asks for the
// few rows it draws as table JSON: the whole table as text would take longer than
// the reading for a long log, and most of it would never be seen.
struct ShownLog {
  std::optional<HomeStation> home;
  std::vector<LogContact> contacts;
  TableOptions options;
  std::vector<double> sortKeys;  // korvalinde_log_sort_keys'
};

ShownLog& Shown() {
  static ShownLog shown;
  return shown;
}

constexpr int kSortKeyColumns = 4;

double CellNumber(const std::string& text) { return text.empty() ? std::nan("") : std::strtod(text.c_str(), nullptr); }

// The sort keys as the table's cells hold them, so equal cells sort as equal.
std::vector<double> SortKeysOf(const std::vector<LogContact>& contacts, TableOptions options) {
  const std::size_t count = contacts.size();
  std::vector<double> keys(kSortKeyColumns * count);
  for (std::size_t i = 0; i < count; ++i) {
    const LogContact& contact = contacts[i];
    const ContactFigures figures = FiguresOf(contact);
    keys[i] = static_cast<double>(contact.number);
    keys[count + i] = CellNumber(figures.distanceKm);
    keys[2 * count + i] = CellNumber(figures.bearingDeg);
    keys[3 * count + i] = options.points && contact.hasPosition ? contact.points : std::nan("");
  }
  return keys;
}

const char* ErrorAnswer(const std::string& message) {
  Shown() = {};
  return Answer(JsonText({{"error", message}}));
}

std::string TableJson(const std::vector<LogContact>& contacts) {
  const ShownLog& shown = Shown();
  if (!shown.home) return "null";
  std::ostringstream table;
  WriteTable(table, TableFormat::kJson, *shown.home, contacts, shown.options);
  return table.str();
}

// The own station as korvalinde-log takes it without --station: the records' own,
// else the page's STATION.DAT for the records that name none.
std::optional<HomeStation> OwnStation(const LogContacts& log, const std::string& directory, std::string& note,
                                      std::string& error) {
  const std::string& problem = log.station.problem();
  if (const std::optional<HomeStation> station = StationOfTheRecords(log.station, log.contacts)) {
    if (!problem.empty()) note = problem + "; each record is drawn from its own station";
    return station;
  }
  if (!problem.empty()) note = problem + "; the station of the form is used where a record names none";
  Disk disk(directory);
  const StationFileReading reading = ReadStationFileFrom(disk, kStationFileName);
  if (!reading.station) {
    error = "cannot read the station file " + std::string(kStationFileName) + ": " + reading.failure.reason;
  }
  return reading.station;
}

// Draws the map with every path onto the canvas and keeps the contacts for their
// rows: the program's map, or the azimuthal map of the whole world for the map name
// "azimuthal". Answers {"note", "count", "on_map"}.
const char* ShowLog(const char* adapterName, std::string_view mapName, const char* directory, LogContacts& log,
                    bool points) {
  std::string note;
  std::string error;
  const std::optional<HomeStation> home = OwnStation(log, directory, note, error);
  if (!home) return ErrorAnswer(error);
  ComputePaths(log.contacts, *home, true);
  if (points) ScorePoints(log.contacts);

  WebHost host;
  Machine machine(host, MachineConfig{.adapter = AdapterByName(adapterName).value_or(VGA)});
  try {
    if (mapName == "azimuthal") {
      DrawAzimuthalLogMap(machine, *home, log.contacts, FullAzimuthalRadiusKm());
    } else {
      DrawLogMap(machine, *home, log.contacts);
    }
  } catch (const ProgramExit& exit) {
    return ErrorAnswer("the map could not be drawn (status " + std::to_string(exit.status) + ")");
  }
  host.Present(machine.video());

  const std::size_t onMap = static_cast<std::size_t>(
      std::count_if(log.contacts.begin(), log.contacts.end(), [](const LogContact& contact) { return contact.onMap; }));
  ShownLog& shown = Shown();
  shown = {home, std::move(log.contacts), TableOptions{.points = points}, {}};
  return Answer(JsonText({{"note", note}, {"count", shown.contacts.size()}, {"on_map", onMap}}));
}

std::vector<AdxField> AdxFieldsOf(const nlohmann::json& record) {
  std::vector<AdxField> fields;
  for (const nlohmann::json& field : record.at("fields")) {
    fields.push_back({field.at("name").get<std::string>(), field.at("text").get<std::string>(),
                      field.at("holdsElement").get<bool>()});
  }
  return fields;
}

}  // namespace

extern "C" {

// The adapters the log's map can be drawn on, blank-separated.
EMSCRIPTEN_KEEPALIVE const char* korvalinde_map_adapter_names() {
  static const std::string names = [] {
    std::string text;
    for (const std::string& name : MapAdapterNames()) text += (text.empty() ? "" : " ") + name;
    return text;
  }();
  return names.c_str();
}

// 2 when a log of these bytes is read as .adx, else 1 (.adi, or empty).
EMSCRIPTEN_KEEPALIVE int korvalinde_log_format(const char* bytes, int size) {
  return LogFormatOfText(std::string_view(bytes, static_cast<std::size_t>(size))) == LogFormat::kAdx ? 2 : 1;
}

// Shows the .adi or .edi log `name` of `size` bytes: the own station from its records, else
// STATION.DAT in `directory`, the map `mapName` on `adapterName` (VGA when unknown).
EMSCRIPTEN_KEEPALIVE const char* korvalinde_log_adi(const char* adapterName, const char* mapName, const char* directory,
                                                    const char* name, const char* bytes, int size) {
  LogContacts log;
  const std::string_view text(bytes, static_cast<std::size_t>(size));
  const std::string reason = ReadLogTextWithoutXml(text, [&](LogRecord record) { TakeRecord(log, std::move(record)); });
  if (!reason.empty()) return ErrorAnswer(std::string(name) + " is not an ADIF log: " + reason);
  // An EDI log is scored, as korvalinde-log scores it.
  return ShowLog(adapterName, mapName, directory, log, LogFormatOfText(text) == LogFormat::kEdi);
}

// Shows an .adx log that the page's XML reader read: `records` is the JSON list of
// its records, [{"fields": [{"name", "text", "holdsElement"}, ...], "problem"?}, ...],
// in UTF-8, where a problem says why the reading stopped at that record.
EMSCRIPTEN_KEEPALIVE const char* korvalinde_log_adx(const char* adapterName, const char* mapName,
                                                    const char* directory, const char* records, int size) {
  LogContacts log;
  try {
    std::uint64_t number = 0;
    for (const nlohmann::json& record : nlohmann::json::parse(std::string_view(records, static_cast<std::size_t>(size)))) {
      LogRecord taken = RecordOfAdxFields(++number, AdxFieldsOf(record));
      // Where the page's reader stopped, the reason alone, as the command's reader gives it.
      if (record.contains("problem")) {
        taken.problem.clear();
        NoteProblem(taken, record.at("problem").get<std::string>());
      }
      TakeRecord(log, std::move(taken));
    }
  } catch (const nlohmann::json::exception& error) {
    return ErrorAnswer(std::string("the page handed on no records: ") + error.what());
  }
  return ShowLog(adapterName, mapName, directory, log, false);
}

// The table in korvalinde-log's JSON with the contacts at the `count` places
// `places` of the log shown last, in that order (null before a log is shown).
EMSCRIPTEN_KEEPALIVE const char* korvalinde_log_rows(const std::int32_t* places, int count) {
  const std::vector<LogContact>& contacts = Shown().contacts;
  std::vector<LogContact> rows;
  rows.reserve(static_cast<std::size_t>(std::max(count, 0)));
  for (int i = 0; i < count; ++i) rows.push_back(contacts.at(static_cast<std::size_t>(places[i])));
  return Answer(TableJson(rows));
}

// The figures the table's sortable columns show for the log shown last: record,
// distance_km, bearing_deg, points, column after column, a double a contact each
// (NaN for an empty cell). Worked out when first asked for, after the first rows.
EMSCRIPTEN_KEEPALIVE const double* korvalinde_log_sort_keys() {
  ShownLog& shown = Shown();
  if (shown.sortKeys.empty()) shown.sortKeys = SortKeysOf(shown.contacts, shown.options);
  return shown.sortKeys.data();
}

// The whole table of the log shown last, as korvalinde-log writes it.
EMSCRIPTEN_KEEPALIVE const char* korvalinde_log_table() { return Answer(TableJson(Shown().contacts)); }

}  // extern "C"
