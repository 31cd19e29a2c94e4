// korvalinde-station: writes the program's STATION.DAT for a locator or a position,
// and tells what the program will read from one.

#include <CLI/CLI.hpp>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <optional>
#include <regex>
#include <string>
#include <system_error>
#include <vector>

#include "cli/command_line.h"
#include "cli/output_file.h"
#include "cli/output_rule.h"
#include "cli/tool_status.h"
#include "locator/locator_to_position.h"
#include "station/station_check.h"
#include "station/station_file.h"
#include "station/station_reader.h"
#include "station/station_writer.h"

namespace {

using namespace korvalinde;
namespace fs = std::filesystem;

// The file is there already and --force was not given.
constexpr int kFileExists = 73;

// The command line as typed. CLI11 fills the members in place, and an empty string stands for an
// option that was not given, so --call "" counts the same as no --call.
struct Options {
  bool check = false;
  bool force = false;
  std::vector<std::string> words;  // LOCATOR and FILE, or FILE alone
  std::string call;
  std::string place;
  std::string latitude;
  std::string longitude;
};

// Thrown from any depth below Run and caught in main, which prints the message and returns the
// status as the exit status.
struct Failure {
  int status;
  std::string message;
};

// FILE as given, or STATION.DAT in the current folder; a folder means the STATION.DAT in it.
fs::path StationPath(const std::string& file) {
  // Run passes an empty string when no FILE was given.
  if (file.empty()) return fs::path(kStationFileName);
  std::error_code error;
  // The error_code overload does not throw: a path that does not exist yet gives false and is
  // taken as the name of the file itself.
  if (fs::is_directory(file, error)) return fs::path(file) / kStationFileName;
  return fs::path(file);
}

// The verdict's number becomes the exit status, so renumbering the verdicts would change what
// callers of the command see.
int Check(const std::string& file) {
  const fs::path path = StationPath(file);
  // The report never goes into the file it is about.
  OutputRule rule;
  // The input has to be known to the rule before standard output is claimed, or the clash between
  // the two could not be noticed.
  rule.Reads("the station file", path);
  if (std::string error; !rule.ClaimStandardOutput(error)) throw Failure{kToolUsageError, error};
  const StationCheck check = CheckStationFile(path.parent_path().string(), path.filename().string());
  std::cout << check.Text() << std::flush;
  return static_cast<int>(check.verdict);
}

// --- what is written ---

void RequirePlainText(const std::string& option, const std::string& value, std::size_t width) {
  for (const char c : value) {
    // Where char is signed, the bytes of a UTF-8 letter are negative and fall under the first
    // test; where it is unsigned, they fall under the second. Line breaks and tabs are refused as
    // well.
    if (c < 32 || c > 126) throw Failure{kToolUsageError, option + " takes printable ASCII characters only"};
  }
  // Only ASCII is left by now, so size() counts characters and not just bytes. A value of exactly
  // the width passes.
  if (value.size() > width) {
    throw Failure{kToolUsageError, option + " " + value + " is longer than the " + std::to_string(width) +
                                       " characters the program reads"};
  }
}

// Changes a to z only, whatever the locale; other bytes stay as they are.
std::string UpperCase(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

GeoPoint LocatorCentre(const std::string& typed) {
  static const std::regex kLocator("[A-R]{2}[0-9]{2}[A-X]{2}");
  const std::string locator = UpperCase(typed);
  // Matching the upper-cased copy lets jo52ah through, while the message quotes what was typed.
  // The whole text must match, which guarantees the six characters indexed below.
  if (!std::regex_match(locator, kLocator)) {
    throw Failure{kToolUsageError, "LOCATOR " + typed +
                                       " is no six-character locator: two letters A to R, two digits, two letters "
                                       "A to X, as JO52AH"};
  }
  return LocatorToPosition({locator[0], locator[1], locator[2], locator[3], locator[4], locator[5]});
}

// "48.14N", "11.58 e": degrees without a sign and the side spelled out, since the
// file's own West-positive sign is the very slip to avoid.
double Degrees(const std::string& option, const std::string& text, const std::string& sides, double limit) {
  // Group 1 is the number, group 3 the side. "48", "48." and ".5" are all taken as numbers; a sign
  // or an exponent does not match.
  static const std::regex kDegrees(R"(\s*(\d+(\.\d*)?|\.\d+)\s*([A-Za-z])\s*)");
  std::smatch match;
  const std::string example = option == "--lat" ? "48.14N" : "11.58E";
  // The side is looked up only after a match, since group 3 holds nothing before that. E is
  // refused for --lat because "NS" does not contain it.
  if (!std::regex_match(text, match, kDegrees) || sides.find(UpperCase(match[3].str())) == std::string::npos) {
    throw Failure{kToolUsageError, option + " " + text + " needs degrees without a sign and " + sides.substr(0, 1) +
                                       " or " + sides.substr(1) + " after them, as " + option + " " + example};
  }
  const double value = std::stod(match[1].str());
  // The limit itself is allowed: 90N and 180W pass, 90.1N does not.
  if (value > limit) {
    throw Failure{kToolUsageError, option + " " + text + " is more than " + std::to_string(static_cast<int>(limit)) +
                                       " degrees"};
  }
  // The second letter of sides is the negative one: 11.58E gives 11.58, 11.58W gives -11.58.
  return UpperCase(match[3].str()) == sides.substr(1) ? -value : value;
}

StationFields FieldsFor(const Options& options, const std::optional<std::string>& locator) {
  RequirePlainText("--call", options.call, StationReader::kFieldWidths[0]);
  RequirePlainText("--place", options.place, StationReader::kFieldWidths[1]);
  GeoPoint position;
  if (locator) {
    position = LocatorCentre(*locator);
  } else {
    const double north = Degrees("--lat", options.latitude, "NS", 90);
    const double east = Degrees("--lon", options.longitude, "EW", 180);
    // Longitude comes first and is counted eastward from 0 to 360: 11.58W arrives as -11.58 and
    // becomes 348.42.
    position = {east < 0 ? 360 + east : east, north};
  }
  StationFields fields;
  fields.call = options.call;
  fields.place = options.place;
  // A typed locator is kept, in capitals; for a position it is worked out from the degrees.
  fields.locator = locator ? UpperCase(*locator) : LocatorOfPosition(position.longitude, position.latitude).value();
  FillPositionFields(position, fields);
  return fields;
}

[[noreturn]] void Exists(const fs::path& target) {
  throw Failure{kFileExists, target.string() + " is there already; --force writes over it"};
}

// Written whole by the tools' one rule (a temporary file beside the target, renamed
// over it; never onto standard output's file), so that the program never reads half
// a file, and a file that is there is replaced only when asked for.
int Write(const Options& options, const std::optional<std::string>& locator, const std::string& file) {
  // Built before the file system is touched, so a bad option leaves no trace.
  const StationFields fields = FieldsFor(options, locator);
  const fs::path target = StationPath(file);
  struct stat info {};
  // lstat looks at the name itself, so even a link that points nowhere counts as there. This is
  // the early answer; a file that appears later is caught by CommitNew.
  if (!options.force && ::lstat(target.c_str(), &info) == 0) Exists(target);
  OutputRule rule;
  std::string error;
  if (!rule.Claim(target.string(), target, error, true) || !rule.ClaimStandardOutput(error)) {
    throw Failure{kToolUsageError, error};
  }
  WholeFile out;
  if (!out.Open(target, error)) throw Failure{kToolOutputError, error};
  int failure = WriteAll(out.fd(), StationFileText(fields));
  // A FIFO or a device given as FILE cannot be synced (EINVAL): what was written is there.
  if (failure == 0 && ::fsync(out.fd()) != 0 && errno != EINVAL) failure = errno;
  // Must come before the commit: a failed write or sync then leaves the target as it was.
  if (failure != 0) throw Failure{kToolOutputError, CannotWrite(target.string(), failure)};
  bool existed = false;
  // Only CommitNew can set existed, so a failed commit under --force ends as an output error and
  // not as status 73.
  if (!(options.force ? out.Commit(error) : out.CommitNew(error, existed))) {
    if (existed) Exists(target);
    throw Failure{kToolOutputError, error};
  }
  std::cout << "wrote " << target.string() << ": locator " << fields.locator << ", latitude " << fields.latitude
            << ", longitude " << fields.longitude << " (West positive, East negative)\n";
  return 0;
}

int Run(const Options& options) {
  // Either option alone is enough here, so that a lone --lat reaches the message about the pair
  // instead of being ignored.
  const bool position = !options.latitude.empty() || !options.longitude.empty();
  if (options.check) {
    if (options.words.size() > 1) throw Failure{kToolUsageError, "--check takes one FILE at most"};
    if (position || options.force || !options.call.empty() || !options.place.empty()) {
      throw Failure{kToolUsageError, "--check writes nothing: it takes no --call, --place, --lat, --lon or --force"};
    }
    return Check(options.words.empty() ? "" : options.words.front());
  }
  if (position) {
    if (options.latitude.empty() || options.longitude.empty()) {
      throw Failure{kToolUsageError, "--lat and --lon go together"};
    }
    // With a position the first word is FILE, not LOCATOR.
    if (options.words.size() > 1) {
      throw Failure{kToolUsageError, "with --lat and --lon, give no LOCATOR, one FILE at most"};
    }
    return Write(options, std::nullopt, options.words.empty() ? "" : options.words.front());
  }
  if (options.words.empty()) throw Failure{kToolUsageError, "give a LOCATOR, --lat and --lon, or --check"};
  if (options.words.size() > 2) throw Failure{kToolUsageError, "give one LOCATOR and one FILE at most"};
  // Here the first word is the LOCATOR; a single word leaves FILE empty, which means STATION.DAT
  // in the current folder.
  return Write(options, options.words.front(), options.words.size() == 2 ? options.words.back() : "");
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  CLI::App app{"Writes the STATION.DAT of KORVALINDE for a locator (the centre of its subsquare) or a "
               "position, or tells what the program will read from one.",
               "korvalinde-station"};
  app.footer("Usage:\n  korvalinde-station LOCATOR [--call CALL] [--place PLACE] [--force] [FILE]\n"
             "  korvalinde-station --lat DEG{N|S} --lon DEG{E|W} [--call CALL] [--place PLACE] [--force] [FILE]\n"
             "  korvalinde-station --check [FILE]\n"
             "Exit status: 0 written, or a clean check; 1 a check with warnings; 2 a file the program "
             "cannot read; 64 usage; 73 the file is there (no --force); 74 cannot write.");
  app.set_version_flag("--version", "korvalinde-station " KORVALINDE_VERSION);
  // Takes any number of words; Run limits them, since their meaning depends on the other options.
  app.add_option("words", options.words, "LOCATOR and FILE (STATION.DAT; a folder means the STATION.DAT in it)");
  app.add_option("--call", options.call, "call sign for line 1 (up to 6 characters)");
  app.add_option("--place", options.place, "place for line 2 (up to 10 characters)");
  app.add_option("--lat", options.latitude, "latitude instead of a locator, as 48.14N");
  app.add_option("--lon", options.longitude, "longitude instead of a locator, as 11.58E");
  app.add_flag("--force", options.force, "write over a file that is there");
  app.add_flag("--check", options.check, "tell what the program will read from FILE, and every slip in it");
  // A status here ends the program before Run; without one, options has been filled.
  if (const std::optional<int> status = ParseCommandLine(app, argc, argv)) return *status;
  try {
    return Run(options);
  } catch (const Failure& failure) {
    // Errors go to standard error, apart from the report and the "wrote" line on standard output.
    std::cerr << "korvalinde-station: " << failure.message << "\n";
    return failure.status;
  }
}
