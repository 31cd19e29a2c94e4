// korvalinde-log: a log on the map. Every contact's locator goes through the
// program's own conversion and path computation; the map is drawn on the emulated
// PC by the program's own operations and written as a PNG; the table lists every
// record, with the reason where one is not on the map.

#include <CLI/CLI.hpp>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "cli/command_line.h"
#include "log/azimuthal_log_map.h"
#include "log/band_colours.h"
#include "locator/locator_entry.h"
#include "log/adif_bands.h"
#include "log/adif_write_back.h"
#include "log/contact.h"
#include "log/contact_selection.h"
#include "log/contact_list.h"
#include "log/edi_reader.h"
#include "log_live.h"
#include "log/log_map.h"
#include "log/log_reader.h"
#include "log/log_stats.h"
#include "log/log_table.h"
#include "map/azimuthal_map.h"
#include "pc/adapter_names.h"
#include "pc/cp437.h"
#include "pc/disk.h"
#include "pc/graphics.h"
#include "hosts/headless/headless_host.h"
#include "cli/output_file.h"
#include "cli/output_rule.h"
#include "cli/png_writer.h"
#include "cli/tool_status.h"
#include "pc/machine.h"
#include "pc/program_exit.h"
#include "station/station_file.h"
#include "station/station_reader.h"

namespace {

using namespace korvalinde;

constexpr int kInputStatus = 2;    // the log or the station cannot be read or used

constexpr std::size_t kChunkBytes = 64 * 1024;

// Beside the table's forms, the log itself written back.
constexpr std::string_view kAdifFormat = "adif";

const std::map<std::string, TableFormat> kFormats = {
    {"text", TableFormat::kText}, {"csv", TableFormat::kCsv}, {"json", TableFormat::kJson}};

struct Options {
  std::string log;
  std::string station;
  std::string adapter = "vga";
  std::string png;
  std::string table = "-";
  std::string format = "text";
  std::string map = "europe";
  std::string radius;  // as given; empty for the whole Earth
  // The live mode.
  std::string follow;
  std::string udp;
  std::string rotator;
  double rotatorTimeoutS = -1;  // negative: not given
  double untilIdleS = -1;
  bool live() const { return !follow.empty() || !udp.empty(); }
  std::string stats;
  bool points = false;
  std::string grid;
  bool white = false;
  bool squares = false;
  int scale = 1;
  ContactSelection selection;  // the dates as given, ISO, until checked

};

// The program's own map, or the whole world around the own station.
const std::vector<std::string> kMapKinds = {"europe", "azimuthal"};

// Ends the command with one line on standard error.
struct Failure {
  int status;
  std::string message;
};

std::string ErrnoText(int error) { return std::error_code(error, std::generic_category()).message(); }

// A file read once from start to end in chunks.
class InputFile {
 public:
  InputFile(const std::string& path, std::string_view what) : path_(path), what_(what) {
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) Fail(errno);
    struct stat info {};
    if (::fstat(fd_, &info) != 0) Fail(errno);
    if (S_ISDIR(info.st_mode)) Fail(EISDIR);
    // A device never ends (/dev/zero) or is no log; a pipe is read to its end.
    if (S_ISCHR(info.st_mode)) Fail("Is a character device");
    if (S_ISBLK(info.st_mode)) Fail("Is a block device");
  }
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;
  ~InputFile() {
    if (fd_ >= 0) ::close(fd_);
  }

  // Hands every chunk to `take`; stops early when it returns false.
  void ReadAll(const std::function<bool(std::string_view)>& take) {
    std::array<char, kChunkBytes> buffer{};
    for (;;) {
      const ssize_t n = ::read(fd_, buffer.data(), buffer.size());
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) Fail(errno);
      if (n == 0 || !take(std::string_view(buffer.data(), static_cast<std::size_t>(n)))) return;
    }
  }


 private:
  [[noreturn]] void Fail(int error) const { Fail(ErrnoText(error)); }
  [[noreturn]] void Fail(const std::string& why) const {
    throw Failure{kInputStatus, "cannot read " + std::string(what_) + " " + path_ + ": " + why};
  }

  std::string path_;
  std::string_view what_;
  int fd_ = -1;
};

struct ReadLog {
  ContactList contacts;
  LogStation station;
  LogFormat format = LogFormat::kUndecided;
  // For the log written back: its bytes and what each record needs of them.
  std::string bytes;
  std::vector<WriteBackRecord> writeBack;
  // An EDI log's own station, from its header's PWWLo, when that is a locator.
  std::optional<HomeStation> headerStation;
  // For a selection that takes nothing: how many records there were, and the bands
  // and modes they were on.
  std::uint64_t records = 0;
  std::set<std::string> bands, modes;
};

HomeStation StationAt(const GridReading& reading) {
  return HomeStation{reading.locator, TargetFromText(reading.locator).position};
}

// What the log was on, for a --band or --mode that finds none of it.
void NoteWhatTheLogHolds(ReadLog& log, const LogContact& contact, const ContactSelection& selection) {
  ++log.records;
  if (!selection.band.empty() && !contact.band.empty()) log.bands.insert(BandKey(contact.band));
  if (!selection.mode.empty()) {
    for (const std::string* mode : {&contact.mode, &contact.submode}) {
      if (mode->empty()) continue;
      std::string upper(WithoutPadding(*mode));
      for (char& c : upper) c = AsciiUpper(c);
      log.modes.insert(upper);
    }
  }
}

ReadLog ReadLogFile(const std::string& path, const ContactSelection& selection = {}, bool forWriteBack = false) {
  ReadLog log;
  InputFile file(path, "the log");
  bool tooLong = false;
  LogReader reader([&](const LogRecord& record) {
    // Every record counts, also those a selection leaves out: the write-back keeps each.
    tooLong = tooLong || log.records == kMostLogRecords;
    if (tooLong) return;
    log.station.Take(record);
    if (forWriteBack) log.writeBack.push_back(WriteBackRecordOf(record));
    const LogContact contact = ContactFromRecord(record, &log.station);
    NoteWhatTheLogHolds(log, contact, selection);
    if (selection.Selects(contact)) log.contacts.Add(contact);
  });
  if (forWriteBack) reader.KeepEveryField(false);
  file.ReadAll([&](std::string_view bytes) {
    if (forWriteBack) log.bytes.append(bytes);
    reader.Feed(bytes);
    return !tooLong;
  });
  if (tooLong) {
    throw Failure{kInputStatus, path + " holds more than " + std::to_string(kMostLogRecords) +
                                    " records, the most korvalinde-log takes"};
  }
  reader.Finish();
  if (const std::string reason = reader.NotAdifReason(); !reason.empty()) {
    throw Failure{kInputStatus, path + " is not an ADIF log: " + reason};
  }
  // Lines of an EDI log that are no QSO lines never stop the command; they are told.
  for (const std::string& note : reader.notes()) {
    std::cerr << "korvalinde-log: " << Printable(path + ": " + note) << '\n';
  }
  log.format = reader.format();
  if (const EdiHeader* header = reader.ediHeader()) {
    // The reader has told already when PWWLo is no locator.
    if (const GridReading own = ReadGridsquare(header->ownLocator, "PWWLo"); own.problem.empty()) {
      log.headerStation = StationAt(own);
    }
  }
  return log;
}

std::string JoinedNames(const std::set<std::string>& names) {
  std::string text;
  for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
  return text.empty() ? "none" : text;
}

// A selection that takes nothing is most often a slip in its words.
void NoteAnEmptySelection(const Options& options, const ReadLog& log) {
  const ContactSelection& asked = options.selection;
  if (log.records == 0 || log.contacts.size() > 0) return;
  std::string text = "none of the " + std::to_string(log.records) + " records is selected";
  if (!asked.band.empty()) text += "; the log's bands: " + JoinedNames(log.bands);
  if (!asked.mode.empty()) text += "; its modes: " + JoinedNames(log.modes);
  std::cerr << "korvalinde-log: " << Printable(text) << '\n';
}

HomeStation ReadStation(const std::filesystem::path& path, OutputRule& rule) {
  Disk disk(path.parent_path().string());
  const StationFileReading reading = ReadStationFileFrom(disk, path.filename().string());
  if (!reading.station) {
    throw Failure{kInputStatus, "cannot read the station file " + path.string() + ": " + reading.failure.reason};
  }
  rule.Reads("the station file", path.parent_path() / reading.hostName);
  return *reading.station;
}

// --station, else the log's own MY_ fields, else STATION.DAT here.
// The centre of --grid's subsquare, by the grid rules of the log's own locators.
HomeStation GridStation(const std::string& grid) {
  const GridReading reading = ReadGridsquare(grid, "--grid");
  if (!reading.problem.empty()) throw Failure{kToolUsageError, reading.problem};
  return StationAt(reading);
}

struct OwnStations {
  HomeStation home;           // the panel's, and every record's that names none
  bool fromRecords = false;  // each record's own MY_ station where it names one
};

// --grid or --station for every record. Else the log's own: the one its records
// agree on, or (a portable or rover log) each record's own, the first on the panel,
// or an EDI header's PWWLo when there are no records; and STATION.DAT here for the
// records that name none.
OwnStations OwnStation(const Options& options, const ReadLog& log, OutputRule& rule) {
  if (!options.grid.empty()) return {GridStation(options.grid)};
  if (!options.station.empty()) return {ReadStation(options.station, rule)};
  if (const std::optional<HomeStation> station = StationOfTheRecords(log.station, log.contacts)) {
    return {*station, true};
  }
  if (log.headerStation) return {*log.headerStation, true};
  return {ReadStation(std::string(kStationFileName), rule), true};
}

// No output lands on the log, a station file or another output.
void ClaimOutputs(const Options& options, OutputRule& rule) {
  std::string error;
  const bool claimed = (options.png.empty() || rule.Claim("--png " + options.png, options.png, error)) &&
                       (options.table == "-" ? rule.ClaimStandardOutput(error)
                                             : rule.Claim("--table " + options.table, options.table, error)) &&
                       (options.stats.empty() || rule.Claim("--stats " + options.stats, options.stats, error));
  if (!claimed) throw Failure{kToolUsageError, error};
}

// `path` written whole by `write`, or not at all.
void WriteWholeFile(const OutputRule& rule, const std::string& path, const std::function<void(std::ostream&)>& write) {
  std::string error;
  if (!rule.MayWrite(path, error)) throw Failure{kToolUsageError, error};
  WholeFile file;
  if (!file.Open(path, error)) throw Failure{kToolOutputError, error};
  FdStream out(file.fd());
  write(out);
  if (const int failure = out.Finish(); failure != 0) {
    throw Failure{kToolOutputError, CannotWrite(path, failure)};
  }
  if (!file.Commit(error)) throw Failure{kToolOutputError, error};
}

// The table, or the log written back, to --table or standard output.
void WriteOutput(const Options& options, const OutputRule& rule, const std::function<void(std::ostream&)>& write) {
  if (options.table != "-") return WriteWholeFile(rule, options.table, write);
  FdStream out(STDOUT_FILENO);
  write(out);
  if (const int failure = out.Finish(); failure != 0) {
    throw Failure{kToolOutputError, CannotWrite("standard output", failure)};
  }
}

template <typename Contacts>
void WriteTableOut(const Options& options, const OutputRule& rule, const HomeStation& home, const Contacts& contacts,
                   TableOptions tableOptions) {
  WriteOutput(options, rule, [&](std::ostream& out) {
    WriteTable(out, kFormats.at(options.format), home, contacts, tableOptions);
  });
}

// --format adif: the log itself, DISTANCE and ANT_AZ filled.
void WriteLogBack(const Options& options, const OutputRule& rule, const ReadLog& log) {
  WriteOutput(options, rule, [&](std::ostream& out) {
    if (log.format == LogFormat::kAdi) return WriteAdiBack(out, log.bytes, log.writeBack, log.contacts);
    for (const std::string& note : WriteAdifRecords(out, log.writeBack, log.contacts)) {
      std::cerr << "korvalinde-log: " << Printable(options.log + ": " + note) << '\n';
    }
  });
}

double RadiusKm(const Options& options) {
  if (options.radius.empty()) return FullAzimuthalRadiusKm();
  return *ReadMapRadiusKm(options.radius);
}

void WriteMapPicture(const Options& options, const OutputRule& rule, const HomeStation& home,
                     const ContactList& contacts) {
  HeadlessOptions hostOptions;
  hostOptions.standardOutput = nullptr;
  hostOptions.toolName = "korvalinde-log";
  HeadlessHost host(hostOptions);
  MachineConfig config;
  config.adapter = AdapterByName(options.adapter).value_or(VGA);
  Machine machine(host, config);
  try {
    if (options.map == "azimuthal") {
      DrawAzimuthalLogMap(machine, home, contacts, RadiusKm(options));
    } else {
      DrawLogMap(machine, home, contacts, LogMapOptions{.bandColours = !options.white, .squares = options.squares});
    }
  } catch (const ProgramExit& exit) {
    throw Failure{kToolOutputError, "the map could not be drawn (status " + std::to_string(exit.status) + ")"};
  }
  const Video& video = machine.video();
  std::string error;
  if (!rule.MayWrite(options.png, error)) throw Failure{kToolUsageError, error};
  const std::vector<std::uint8_t> pixels = ScaledPixels(video, options.scale);
  if (!WritePng(PalettedImage{video.widthPx() * options.scale, video.heightPx() * options.scale, pixels,
                              video.palette()},
                options.png, error)) {
    throw Failure{kToolOutputError, error};
  }
}

// --band as ADIF names it, --since and --until as the records write their dates.
ContactSelection SelectionOf(const Options& options) {
  ContactSelection selection = options.selection;
  if (!selection.band.empty()) {
    BandReading band = BandOfText(selection.band);
    if (!band.problem.empty()) throw Failure{kToolUsageError, "--band " + band.problem};
    selection.band = std::move(band.band);
  }
  for (const auto& [option, date] : {std::pair<std::string, std::string*>{"--since", &selection.since},
                                     {"--until", &selection.until}}) {
    if (date->empty()) continue;
    const std::optional<std::string> compact = CompactIsoDate(*date);
    if (!compact) throw Failure{kToolUsageError, option + " needs a date as YYYY-MM-DD, not \"" + *date + "\""};
    *date = *compact;
  }
  if (!selection.since.empty() && !selection.until.empty() && selection.since > selection.until) {
    throw Failure{kToolUsageError, "--since " + options.selection.since + " is after --until " +
                                       options.selection.until + ": no day lies between them"};
  }
  return selection;
}

// Wrong names are told before anything is read. An empty name would pass for an
// option not given.
void CheckFileNames(const Options& options, const CLI::App& app) {
  // The live mode writes its table at the end, but no statistics and no log.
  if (options.live() && options.format == kAdifFormat) {
    throw Failure{kToolUsageError, "--format adif writes a log back, which the live mode does not"};
  }
  if (options.live() && !options.stats.empty()) throw Failure{kToolUsageError, "--stats is not for the live mode"};
  struct Given {
    std::string option;
    const std::string& value;
    std::string_view needs;
  };
  const Given given[] = {
      {"--station", options.station, "a file name"},  {"--png", options.png, "a file name"},
      {"--table", options.table, "a file name"},      {"--follow", options.follow, "a file name"},
      {"--udp", options.udp, "[ADDRESS:]PORT"},      {"--stats", options.stats, "a file name"},
      {"--rotator", options.rotator, "[HOST:]PORT"}, {"--grid", options.grid, "a locator"},
      {"--band", options.selection.band, "a band"},  {"--mode", options.selection.mode, "a mode"},
      {"--since", options.selection.since, "a date"}, {"--until", options.selection.until, "a date"},
  };
  for (const Given& option : given) {
    if (app.count(option.option) > 0 && option.value.empty()) {
      throw Failure{kToolUsageError, option.option + " needs " + std::string(option.needs) + ", not an empty value"};
    }
  }
  // "-" is standard output for the table only; for these it would be a file named "-".
  for (const auto& [option, value] : {std::pair<std::string, const std::string&>{"--png", options.png},
                                      {"--stats", options.stats}}) {
    if (value == "-") {
      throw Failure{kToolUsageError, option + " -: standard output is the table's; name a file (./- for one named -)"};
    }
  }
  if (!options.radius.empty() || app.count("--radius") > 0) {
    if (options.map != "azimuthal") throw Failure{kToolUsageError, "--radius is for --map azimuthal only"};
    if (!ReadMapRadiusKm(options.radius)) {
      throw Failure{kToolUsageError, "--radius needs a number of kilometres above 0 and at most 20000, not \"" +
                                         options.radius + "\""};
    }
  }
}

// What changes only the picture needs one. The azimuthal map, as the live map,
// draws every path white, as --white asks, and shades no squares.
void CheckPictureOptions(const Options& options, const CLI::App& app) {
  if (!options.live() && options.png.empty()) {
    for (const std::string option : {"--white", "--squares", "--scale"}) {
      if (app.count(option) > 0) throw Failure{kToolUsageError, option + " is for the picture: give --png FILE"};
    }
  }
  if (options.squares && options.map == "azimuthal") {
    throw Failure{kToolUsageError, "--squares is for the europe map, not --map azimuthal"};
  }
}

// The live mode's own station, from the followed file as it is at the start
// when it names one.
int RunLive(Options options, const LiveSetup& setup) {
  ReadLog start;
  OutputRule rule;
  if (struct stat info {}; !options.follow.empty() && ::stat(options.follow.c_str(), &info) == 0 && info.st_size > 0) {
    start = ReadLogFile(options.follow);
    rule.Reads("the log", options.follow);
  }
  rule.ReadsStationFilesIn("");
  options.log = options.follow;
  const HomeStation home = OwnStation(options, start, rule).home;
  ClaimOutputs(options, rule);
  std::string error;
  if (!options.png.empty() && !rule.MayWrite(options.png, error)) throw Failure{kToolUsageError, error};
  try {
    if (options.png.empty()) return RunLiveWindow(setup, home);
    LiveSetup asked = setup;
    asked.outputs = &rule;
    std::vector<LogContact> contacts = RunLiveHeadless(asked, home);
    if (options.points) ScorePoints(contacts);
    WriteTableOut(options, rule, home, contacts, TableOptions{.points = options.points});
  } catch (const LiveFailure& failure) {
    throw Failure{failure.status, failure.message};
  }
  return 0;
}

// The live options make sense together or not at all.
LiveSetup LiveSetupOf(const Options& options, const CLI::App& app) {
  if (!options.log.empty()) throw Failure{kToolUsageError, "give LOG or --follow/--udp, not both"};
  if (options.png.empty() != (options.untilIdleS < 0)) {
    throw Failure{kToolUsageError, "the live mode without a window needs both --png FILE and --until-idle SECONDS"};
  }
  // The window shows the map at its own size and writes no table at the end.
  if (options.png.empty()) {
    for (const std::string option : {"--scale", "--table", "--format", "--points"}) {
      if (app.count(option) > 0) {
        throw Failure{kToolUsageError, option + " is for the live mode's --png FILE --until-idle SECONDS, not its window"};
      }
    }
  }
  LiveSetup setup;
  setup.selection = SelectionOf(options);
  setup.squares = options.squares;
  setup.scale = options.scale;
  setup.follow = options.follow;
  setup.adapter = AdapterByName(options.adapter).value_or(VGA);
  if (options.map == "azimuthal") setup.azimuthalRadiusKm = RadiusKm(options);
  setup.png = options.png;
  setup.untilIdleS = options.untilIdleS;
  std::string error;
  if (!options.udp.empty()) {
    setup.udp = ParseUdpAddress(options.udp, error);
    if (!setup.udp) throw Failure{kToolUsageError, "--udp " + options.udp + ": " + error};
  }
  if (!options.rotator.empty()) {
    setup.rotator = ParseRotatorAddress(options.rotator, error);
    if (!setup.rotator) throw Failure{kToolUsageError, "--rotator " + options.rotator + ": " + error};
  }
  if (options.rotatorTimeoutS >= 0) setup.rotatorTimeout = RotatorTimeout(options.rotatorTimeoutS);
  return setup;
}

int Run(const Options& options, const CLI::App& app) {
  if (options.rotatorTimeoutS >= 0 && options.rotator.empty()) {
    throw Failure{kToolUsageError, "--rotator-timeout goes with --rotator"};
  }
  if (options.live()) return RunLive(options, LiveSetupOf(options, app));
  if (options.log.empty()) throw Failure{kToolUsageError, "LOG is required (or --follow FILE or --udp PORT)"};
  if (!options.rotator.empty() || options.untilIdleS >= 0) {
    throw Failure{kToolUsageError, "--rotator and --until-idle belong to the live mode (--follow, --udp)"};
  }
  ReadLog log = ReadLogFile(options.log, SelectionOf(options), options.format == kAdifFormat);
  NoteAnEmptySelection(options, log);
  OutputRule rule;
  rule.Reads("the log", options.log);
  rule.ReadsStationFilesIn("");
  const OwnStations own = OwnStation(options, log, rule);
  const HomeStation& home = own.home;
  ClaimOutputs(options, rule);
  log.contacts.ComputePaths(home, own.fromRecords);
  // An EDI log is a contest log: scored as such without being asked.
  const TableOptions tableOptions{.points = options.points || log.format == LogFormat::kEdi};
  if (tableOptions.points) ScorePoints(log.contacts);
  if (!options.png.empty()) WriteMapPicture(options, rule, home, log.contacts);
  if (options.format == kAdifFormat) {
    WriteLogBack(options, rule, log);
  } else {
    WriteTableOut(options, rule, home, log.contacts, tableOptions);
  }
  if (!options.stats.empty()) {
    const LogStats stats = ComputeStats(log.contacts, tableOptions.points);
    WriteWholeFile(rule, options.stats, [&](std::ostream& out) { WriteStatsCsv(out, stats); });
  }
  return 0;
}

template <typename Map>
std::vector<std::string> NamesOf(const Map& map) {
  std::vector<std::string> names;
  for (const auto& entry : map) names.push_back(entry.first);
  return names;
}

std::vector<std::string> FormatNames() {
  std::vector<std::string> names = NamesOf(kFormats);
  names.emplace_back(kAdifFormat);
  return names;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  CLI::App app{"A log (ADIF .adi or .adx, EDI .edi) on the KORVALINDE map: every contact's path, distance and "
               "bearing as the program computes them.",
               "korvalinde-log"};
  app.set_version_flag("--version", "korvalinde-log " KORVALINDE_VERSION);
  app.add_option("LOG", options.log, "the log: ADIF (.adi or .adx) or EDI (.edi)");
  app.add_option("--station", options.station, "STATION.DAT to take the own station from");
  app.add_option("--grid", options.grid, "the own station's locator, for every record")->excludes("--station");
  app.add_option("--adapter", options.adapter, "graphics adapter of the emulated PC")
      ->check(CLI::IsMember(MapAdapterNames()));
  app.add_option("--png", options.png, "write the map with every path as this PNG");
  app.add_option("--table", options.table, "write the table here, - for standard output (the default)");
  app.add_option("--format", options.format, "the table as text, csv or json; adif: the log itself with DISTANCE and ANT_AZ filled")
      ->check(CLI::IsMember(FormatNames()));
  app.add_option("--map", options.map, "the program's europe map or the azimuthal map of the whole world")
      ->check(CLI::IsMember(kMapKinds));
  app.add_option("--radius", options.radius, "how far the azimuthal map reaches, in km (20000, the default, is the whole Earth)");
  app.add_option("--follow", options.follow, "live: follow this ADIF log as a logger appends to it");
  app.add_option("--udp", options.udp, "live: take WSJT-X's UDP messages on [ADDRESS:]PORT (127.0.0.1 by default)");
  app.add_option("--rotator", options.rotator, "live: turn rotctld at [HOST:]PORT to each new contact's bearing");
  app.add_option("--rotator-timeout", options.rotatorTimeoutS, "live: how long rotctld may take to answer, in seconds (2)")
      ->check(CLI::Range(kShortestRotatorTimeoutS, kLongestRotatorTimeoutS));
  app.add_option("--until-idle", options.untilIdleS, "live with --png: end after this many seconds without news")
      ->check(CLI::NonNegativeNumber);
  app.add_option("--stats", options.stats, "write the statistics as CSV to this file");
  app.add_option("--band", options.selection.band, "draw and table only the contacts on this band (2m, 70cm)");
  app.add_option("--mode", options.selection.mode, "only the contacts in this mode or submode (FT4, SSB)");
  app.add_option("--since", options.selection.since, "only the contacts of this day (YYYY-MM-DD) and after");
  app.add_option("--until", options.selection.until, "only the contacts of this day (YYYY-MM-DD) and before");
  app.add_flag("--white", options.white, "every path in the program's white and no band legend, as the program shows them");
  app.add_flag("--squares", options.squares, "shade the large squares of the contacts on the map");
  app.add_option("--scale", options.scale, "write the PNG 2 or 3 times its size, each pixel a crisp block")
      ->check(CLI::IsMember({1, 2, 3}));
  app.add_flag("--points", options.points, "score contest points by the IARU Region 1 VHF rule (EDI logs always)");
  if (const std::optional<int> status = ParseCommandLine(app, argc, argv)) return *status;
  try {
    CheckFileNames(options, app);
    CheckPictureOptions(options, app);
    return Run(options, app);
  } catch (const Failure& failure) {
    // What a log holds never drives the terminal.
    std::cerr << "korvalinde-log: " << Printable(failure.message) << '\n';
    return failure.status;
  }
}
