// The web page's log mode: an ADIF log shown as korvalinde-log shows it, its map on
// the emulated PC's screen and its table as JSON for the page. A program of its own
// beside the page's korvalinde.wasm: it never waits for a key, so it needs none of
// the Asyncify machinery, and the map page stays as small as it was.

#include <emscripten.h>
#include <nlohmann/json.hpp>

#include <cstdint>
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

// What a log entry gives the page: {"error": message}, or {"note": text, "table":
// the table in korvalinde-log's JSON}; the note tells where the own station came from
// when the log's records disagree on it.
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

const char* ErrorAnswer(const std::string& message) { return Answer(JsonText({{"error", message}})); }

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

// Draws the map with every path onto the canvas and answers with the table: the
// program's map, or the azimuthal map of the whole world for the map name
// "azimuthal".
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

  std::ostringstream table;
  WriteTable(table, TableFormat::kJson, *home, log.contacts, TableOptions{.points = points});
  return Answer("{\"note\":" + JsonText(note) + ",\"table\":" + table.str() + "}");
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

}  // extern "C"
