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

struct Options {
  bool check = false;
  bool force = false;
  std::vector<std::string> words;  // LOCATOR and FILE, or FILE alone
  std::string call;
  std::string place;
  std::string latitude;
  std::string longitude;
};

struct Failure {
  int status;
  std::string message;
};

std::string ErrnoText(int error) { return std::error_code(error, std::generic_category()).message(); }

// FILE as given, or STATION.DAT in the current folder; a folder means the STATION.DAT in it.
fs::path StationPath(const std::string& file) {
  if (file.empty()) return fs::path(kStationFileName);
  std::error_code error;
  if (fs::is_directory(file, error)) return fs::path(file) / kStationFileName;
  return fs::path(file);
}

int Check(const std::string& file) {
  const fs::path path = StationPath(file);
  const StationCheck check = CheckStationFile(path.parent_path().string(), path.filename().string());
  std::cout << check.Text() << std::flush;
  return static_cast<int>(check.verdict);
}

// --- what is written ---

void RequirePlainText(const std::string& option, const std::string& value, std::size_t width) {
  for (const char c : value) {
    if (c < 32 || c > 126) throw Failure{kToolUsageError, option + " takes printable ASCII characters only"};
  }
  if (value.size() > width) {
    throw Failure{kToolUsageError, option + " " + value + " is longer than the " + std::to_string(width) +
                                       " characters the program reads"};
  }
}

std::string UpperCase(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

GeoPoint LocatorCentre(const std::string& typed) {
  static const std::regex kLocator("[A-R]{2}[0-9]{2}[A-X]{2}");
  const std::string locator = UpperCase(typed);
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
  static const std::regex kDegrees(R"(\s*(\d+(\.\d*)?|\.\d+)\s*([A-Za-z])\s*)");
  std::smatch match;
  const std::string example = option == "--lat" ? "48.14N" : "11.58E";
  if (!std::regex_match(text, match, kDegrees) || sides.find(UpperCase(match[3].str())) == std::string::npos) {
    throw Failure{kToolUsageError, option + " " + text + " needs degrees without a sign and " + sides.substr(0, 1) +
                                       " or " + sides.substr(1) + " after them, as " + option + " " + example};
  }
  const double value = std::stod(match[1].str());
  if (value > limit) {
    throw Failure{kToolUsageError, option + " " + text + " is more than " + std::to_string(static_cast<int>(limit)) +
                                       " degrees"};
  }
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
    position = {east < 0 ? 360 + east : east, north};
  }
  StationFields fields;
  fields.call = options.call;
  fields.place = options.place;
  fields.locator = locator ? UpperCase(*locator) : LocatorOfPosition(position.longitude, position.latitude).value();
  FillPositionFields(position, fields);
  return fields;
}

// Written whole into a new file beside the target and renamed over it, so that the
// program never reads half a file, and a file that is there is replaced only when
// asked for.
class TemporaryFile {
 public:
  explicit TemporaryFile(const fs::path& target) {
    std::string name = (target.parent_path() / ("." + target.filename().string() + ".XXXXXX")).string();
    fd_ = ::mkstemp(name.data());
    if (fd_ < 0) {
      throw Failure{kToolOutputError, "cannot write into the folder of " + target.string() + ": " + ErrnoText(errno)};
    }
    path_ = name;
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  ~TemporaryFile() {
    if (fd_ >= 0) ::close(fd_);
    if (!path_.empty()) ::unlink(path_.c_str());
  }

  void Write(std::string_view bytes, const fs::path& target) {
    // mkstemp leaves the file to its owner alone; a station file is as any other.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    while (!bytes.empty()) {
      const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) Fail(target, errno);
      bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    if (::fchmod(fd_, 0666 & ~mask) != 0 || ::fsync(fd_) != 0) Fail(target, errno);
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) Fail(target, errno);
  }

  // Renames the file to `target`; without `replace`, only where no file is.
  void MoveTo(const fs::path& target, bool replace) {
    int result = 0;
    if (replace) {
      result = ::rename(path_.c_str(), target.c_str());
    } else {
      result = ::renameat2(AT_FDCWD, path_.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE);
      // A file system without the flag: a hard link fails where a file is, too.
      if (result != 0 && (errno == EINVAL || errno == ENOSYS)) {
        result = ::link(path_.c_str(), target.c_str());
        if (result == 0) ::unlink(path_.c_str());
      }
    }
    if (result != 0 && errno == EEXIST) Exists(target);
    if (result != 0) Fail(target, errno);
    path_.clear();
  }

  [[noreturn]] static void Exists(const fs::path& target) {
    throw Failure{kFileExists, target.string() + " is there already; --force writes over it"};
  }

 private:
  [[noreturn]] static void Fail(const fs::path& target, int error) {
    throw Failure{kToolOutputError, "cannot write " + target.string() + ": " + ErrnoText(error)};
  }

  int fd_ = -1;
  std::string path_;
};

int Write(const Options& options, const std::optional<std::string>& locator, const std::string& file) {
  const StationFields fields = FieldsFor(options, locator);
  const fs::path target = StationPath(file);
  struct stat info {};
  if (!options.force && ::lstat(target.c_str(), &info) == 0) TemporaryFile::Exists(target);
  TemporaryFile temporary(target);
  temporary.Write(StationFileText(fields), target);
  temporary.MoveTo(target, options.force);
  std::cout << "wrote " << target.string() << ": locator " << fields.locator << ", latitude " << fields.latitude
            << ", longitude " << fields.longitude << " (West positive, East negative)\n";
  return 0;
}

int Run(const Options& options) {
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
    if (options.words.size() > 1) {
      throw Failure{kToolUsageError, "with --lat and --lon, give no LOCATOR, one FILE at most"};
    }
    return Write(options, std::nullopt, options.words.empty() ? "" : options.words.front());
  }
  if (options.words.empty()) throw Failure{kToolUsageError, "give a LOCATOR, --lat and --lon, or --check"};
  if (options.words.size() > 2) throw Failure{kToolUsageError, "give one LOCATOR and one FILE at most"};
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
  app.add_option("words", options.words, "LOCATOR and FILE (STATION.DAT; a folder means the STATION.DAT in it)");
  app.add_option("--call", options.call, "call sign for line 1 (up to 6 characters)");
  app.add_option("--place", options.place, "place for line 2 (up to 10 characters)");
  app.add_option("--lat", options.latitude, "latitude instead of a locator, as 48.14N");
  app.add_option("--lon", options.longitude, "longitude instead of a locator, as 11.58E");
  app.add_flag("--force", options.force, "write over a file that is there");
  app.add_flag("--check", options.check, "tell what the program will read from FILE, and every slip in it");
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    if (error.get_exit_code() == 0) return app.exit(error);
    std::cerr << "korvalinde-station: " << error.what() << " (see --help)\n";
    return kToolUsageError;
  }
  try {
    return Run(options);
  } catch (const Failure& failure) {
    std::cerr << "korvalinde-station: " << failure.message << "\n";
    return failure.status;
  }
}
