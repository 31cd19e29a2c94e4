// korvalinde-station: what --check tells of the ordinary slips in a station file,
// and the files it writes read back by the program as the very position of their
// locator.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "control/program_driver.h"
#include "hosts/headless/headless_host.h"
#include "pc/event_sink.h"
#include "pc/machine.h"
#include "pc/program_exit.h"
#include "station/station_check.h"
#include "station/station_writer.h"
#include "e2e/replay_run.h"
#include "locator/locator_entry.h"
#include "locator/locator_to_position.h"
#include "support/child_process.h"
#include "support/sample_station.h"
#include "support/scratch_directory.h"

namespace korvalinde::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

// Runs the station tool as a child process and, for the round trips, the whole program inside this
// process, each on a station file in a scratch directory. The two tables feed one case at a time
// to a parameterized test: the first lays out a file and looks for phrases in the report, the
// second compares the file written byte for byte. The round trips build a file from a locator,
// type the same locator as the contact and require both positions to be shown alike. The tool is
// then held to the file text those round trips use, and the replay to the texts they show.
const std::string kStationTool = KORVALINDE_BINARY_DIR "/app/korvalinde-station";

struct ToolRun {
  int status = -1;
  std::string out;
  std::string err;
};

// Runs the tool in `dir`, its output beside `dir`.
ToolRun RunStationTool(const std::vector<std::string>& args, const fs::path& dir) {
  // The path of the tool goes first as argv[0], and the arguments of the case follow unchanged.
  std::vector<std::string> argv = {kStationTool};
  argv.insert(argv.end(), args.begin(), args.end());
  ToolRun run;
  // The two output paths lead out of `dir`, so `dir` has to be a subfolder of the scratch
  // directory. Written inside it, out.txt and err.txt would turn up in the folder listing that the
  // write test compares.
  run.status = RunChild(argv, {.dir = dir, .stdoutFile = "../out.txt", .stderrFile = "../err.txt"});
  run.out = ReadWholeFile(dir.parent_path() / "out.txt");
  run.err = ReadWholeFile(dir.parent_path() / "err.txt");
  return run;
}

// --- the check over the slips a new user makes ---

struct CheckCase {
  std::string name;
  std::function<void(const fs::path& dir)> make;
  // 0 when the report has no warning, 1 when it has at least one, 2 when the program would stop
  // with a runtime error instead of reading the file.
  int status;
  std::vector<std::string> words;  // each somewhere in the report
  // A case that names a folder or another file replaces the whole list, so it has to repeat
  // --check.
  std::vector<std::string> args = {"--check"};
};

// Binary mode keeps CR, LF, NUL and Ctrl-Z as given, which the line-end cases depend on. The
// stream is a temporary: it is flushed and closed at the end of the statement, before any tool or
// program opens the file.
void WriteBytes(const fs::path& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary) << bytes;
}

// Gives back a step that writes the file later, once the test has made its directory. The capture
// by value copies both strings, because the arguments are gone by the time the step runs.
std::function<void(const fs::path&)> File(const std::string& bytes, const std::string& name = "STATION.DAT") {
  return [=](const fs::path& dir) { WriteBytes(dir / name, bytes); };
}

// The closing sentence of a report without warnings. The test wants it exactly with status 0, so
// it must be missing with status 2 as well as with status 1.
const std::string kClean = "The program reads what the file seems to mean.";

class StationCheckTable : public ::testing::TestWithParam<CheckCase> {};

// Lets the case lay out its folder, runs the tool there and holds status and report against each
// other. A new case gets the checks on "Warning:" and on the clean sentence from its status alone,
// without listing either in `words`.
TEST_P(StationCheckTable, TellsWhatTheProgramReads) {
  const CheckCase& c = GetParam();
  ScratchDirectory scratch("station-check");
  const fs::path dir = scratch / "run";
  fs::create_directory(dir);
  c.make(dir);
  const ToolRun run = RunStationTool(c.args, dir);
  const std::string& out = run.out;
  EXPECT_EQ(run.status, c.status) << out << run.err;
  for (const std::string& words : c.words) EXPECT_NE(out.find(words), std::string::npos) << words << "\n" << out;
  // Both sides are truth values: the report is free of "Warning:" exactly when the status is not
  // 1. A file that cannot be read, status 2, therefore must not be reported as a warning.
  EXPECT_EQ(out.find("Warning:") == std::string::npos, c.status != 1) << out;
  EXPECT_EQ(out.find(kClean) != std::string::npos, c.status == 0) << out;
  // Even with status 2 the findings belong to the report on standard output, so standard error
  // stays empty.
  EXPECT_EQ(run.err, "");
}

const std::string kCall = "DL0ABC\r\nHANNOVER\r\n";

INSTANTIATE_TEST_SUITE_P(
    Slips, StationCheckTable,
    ::testing::Values(
        CheckCase{"CrLf", File(std::string(kSampleStation)), 0,
                  {"line 3, the locator text: \"JO52AH\"", "\"52.3\", read as 52.3 N", "\"-10\", read as 10 E",
                   "52.3 N 10 E, in locator JO52AH"}},
        CheckCase{"LfOnly", File("DL0ABC\nHANNOVER\nJO52AH\n52.3\n-10\n0\n"), 1,
                  {"Warning: the lines end with LF alone", "reads the whole file as one line",
                   "line 3, the locator text: \"\"", "the latitude: \"\", read as 0 N",
                   "korvalinde-station YOUR-LOCATOR --call YOUR-CALL --place YOUR-PLACE --force /"}},
        CheckCase{"CrOnly", File("DL0ABC\rHANNOVER\rJO52AH\r52.3\r-10\r0\r"), 0, {"52.3 N 10 E, in locator JO52AH"}},
        CheckCase{"Mixed", File(kCall + "JO52AH\n52.3\r\n-10\r\n0\r\n"), 1,
                  {"Warning: some lines end with LF alone, others with CR LF",
                   "lines 3 to 4 of the file as one line, its line 3 (the locator)", "locator text: \"JO52AH\"",
                   "the latitude: \"-10\", read as 10 S"}},
        CheckCase{"EastPositive", File(kCall + "JN58SD\r\n48.14\r\n11.58\r\n0\r\n"), 1,
                  {"Warning: the locator JN58SD on line 3 and the numbers disagree",
                   "48.14 N 11.58 W, in IN48FD", "Likely cause: East written positive",
                   "11.58 East is -11.58 on line 5"}},
        CheckCase{"WestNegative", File(kCall + "IO91WM\r\n51.5\r\n-0.12\r\n0\r\n"), 1,
                  {"Likely cause: West written negative"}},
        CheckCase{"Swapped", File(kCall + "JN58SD\r\n-11.58\r\n48.14\r\n0\r\n"), 1,
                  {"the numbers disagree", "Likely cause: latitude and longitude swapped: line 4 holds"}},
        CheckCase{"OneSubsquareOff", File(kCall + "JO52AI\r\n52.3\r\n-10\r\n0\r\n"), 0, {"in locator JO52AH"}},
        CheckCase{"OneSquareOff", File(kCall + "JO53AH\r\n52.3\r\n-10\r\n0\r\n"), 1,
                  {"the locator JO53AH on line 3 and the numbers disagree", "in JO52AH, about ",
                   "Likely cause: the locator or the numbers are wrong"}},
        CheckCase{"LowerCaseSquareAgrees", File(kCall + "jo52\r\n52.3\r\n-10\r\n0\r\n"), 0, {"\"jo52\""}},
        CheckCase{"CutFields", File(kCall + "JO52AH\r\n52.3125\r\n-10.041\r\n0\r\n"), 1,
                  {"Warning: line 4 (the latitude) is longer than its 6 characters: the program reads only "
                   "\"52.312\" of \"52.3125\"",
                   "Warning: line 5 (the longitude) is longer than its 6 characters: the program reads only "
                   "\"-10.04\" of \"-10.041\""}},
        CheckCase{"BlanksAfterTheFieldDoNotCount", File(kCall + "JO52AH  \r\n52.3\r\n-10.00    \r\n0\r\n"), 0, {}},
        CheckCase{"TextFields", File(kCall + "JO52AH\r\n52.3N\r\n10E\r\n0\r\n"), 1,
                  {"Warning: the latitude \"52.3N\" on line 4 reads as 0",
                   "Warning: the longitude \"10E\" on line 5 reads as 0", "no letter such as N or E"}},
        CheckCase{"CommaAndTrailingBlank", File(kCall + "JO52AH\r\n52,3\r\n-10 \r\n0\r\n"), 1,
                  {"the latitude \"52,3\" on line 4 reads as 0", "the longitude \"-10 \" on line 5 reads as 0"}},
        CheckCase{"ZeroAsMeant", File("\r\n\r\nJJ00AA\r\n0.0\r\n-0\r\n0\r\n"), 0, {"0 N 0 E, in locator JJ00AA"}},
        CheckCase{"ThreeLines", File(kCall + "JO52AH\r\n"), 1, {"Warning: the file has only 3 lines"}},
        CheckCase{"CtrlZEndsTheText", File(kCall + "JO52AH\r\n\x1a" "52.3\r\n-10\r\n"), 1,
                  {"the file has only 3 lines (a Ctrl-Z ends the text there)"}},
        CheckCase{"Empty", File(""), 1, {"Warning: the file is empty", "a station at 0 N 0 E"}},
        CheckCase{"Binary", File("\x89PNG\r\n\x1a\n\0\0\0\rIHDR"s), 1, {"Warning: the file has only 1 line"}},
        CheckCase{"ControlBytes", File("\0\x01\x02\r\n\x7f\r\nJO52AH\r\n52.3\r\n-10\r\n0\r\n"s), 1,
                  {"Warning: the file holds 4 control characters in its first six lines",
                   "locator text: \"JO52AH\""}},
        CheckCase{"BeyondThePole", File(kCall + "JO52AH\r\n152.3\r\n-10\r\n0\r\n"), 1,
                  {"Warning: the latitude 152.3 lies beyond a pole"}},
        CheckCase{"NameInAnotherCase", File(std::string(kSampleStation), "station.dat"), 0,
                  {"station.dat in /", "in locator JO52AH"}},
        CheckCase{"Missing", File(std::string(kSampleStation), "STATION.BAK"), 2,
                  {"no STATION.DAT in /", "\"Runtime error 002 at 0000:0010.\"",
                   "korvalinde-station YOUR-LOCATOR --call YOUR-CALL --place YOUR-PLACE /"}},
        // The writer finds the link's name taken: the command it is told has --force.
        CheckCase{"DanglingLink", [](const fs::path& dir) { fs::create_symlink("nowhere", dir / "STATION.DAT"); },
                  2, {"STATION.DAT in /", "is a symbolic link to a file that is not there: the program stops",
                      "\"Runtime error 002 at 0000:0010.\"",
                      "korvalinde-station YOUR-LOCATOR --call YOUR-CALL --place YOUR-PLACE --force /"}},
        CheckCase{"Fifo", [](const fs::path& dir) { ASSERT_EQ(::mkfifo((dir / "STATION.DAT").c_str(), 0600), 0); },
                  2, {"(Not a regular file but a FIFO)", "\"Runtime error 005 at 0000:0010.\""}},
        CheckCase{"Directory", [](const fs::path& dir) { fs::create_directory(dir / "STATION.DAT"); }, 2,
                  {"(Is a directory)", "Runtime error 005"}},
        CheckCase{"FolderGiven",
                  [](const fs::path& dir) {
                    // The file lies only in the subfolder and the run folder has none, so a clean
                    // report shows that the argument was followed.
                    fs::create_directory(dir / "sub");
                    WriteBytes(dir / "sub" / "STATION.DAT", std::string(kSampleStation));
                  },
                  0, {"STATION.DAT in sub,", "in locator JO52AH"}, {"--check", "sub"}},
        CheckCase{"OtherFileGiven", File(kCall + "JO52AH\n", "mine.txt"), 1,
                  {"mine.txt in ", "lines end with LF alone"}, {"--check", "mine.txt"}}),
    [](const ::testing::TestParamInfo<CheckCase>& param) { return param.param.name; });

// --- what it writes ---

struct WriteCase {
  std::string name;
  std::vector<std::string> args;
  // 0 after writing, 64 for arguments the tool refuses, 73 for an existing file without --force,
  // 74 when the writing itself fails.
  int status;
  std::string file;    // STATION.DAT afterwards; empty: none
  // Given without the leading "korvalinde-station: ", which the test puts in front. Empty means
  // that standard error must be empty too.
  std::string error;   // the start of the one line on standard error
  std::string before;  // STATION.DAT before the run; empty: none
};

class StationWriteTable : public ::testing::TestWithParam<WriteCase> {};

// Runs the tool on a folder that holds `sub` and, if the case asks for it, an earlier STATION.DAT.
// It then checks status, message, file text and folder listing, so a refusal also has to leave the
// old file as it was.
TEST_P(StationWriteTable, WritesOrRefuses) {
  const WriteCase& c = GetParam();
  ScratchDirectory scratch("station-write");
  const fs::path dir = scratch / "run";
  // Made for each case, not only for the one that writes into it, so that the listing below can
  // count on it.
  fs::create_directories(dir / "sub");
  if (!c.before.empty()) WriteBytes(dir / "STATION.DAT", c.before);
  const ToolRun run = RunStationTool(c.args, dir);
  EXPECT_EQ(run.status, c.status) << run.err;
  if (c.error.empty()) {
    EXPECT_EQ(run.err, "");
  } else {
    // rfind with position 0 can match only at the very start, so this tests for a prefix and
    // leaves the rest of the line free.
    EXPECT_EQ(run.err.rfind("korvalinde-station: " + c.error, 0), 0u) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  }
  // The case has no field for the target: an argument that is exactly "sub" moves the expected
  // file into that folder.
  const fs::path written = std::find(c.args.begin(), c.args.end(), "sub") != c.args.end()
                               ? dir / "sub" / "STATION.DAT" : dir / "STATION.DAT";
  // A file that is not there reads as empty here, which is how a refusal with an empty `file`
  // passes.
  EXPECT_EQ(ReadWholeFile(written), c.file);
  // Nothing else is left in the folder: the temporary file is gone.
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
  // A directory iterator promises no order, so the names are sorted before they are compared.
  std::sort(names.begin(), names.end());
  std::vector<std::string> wanted = {"sub"};
  // Putting it in front keeps the list sorted, as capitals come before small letters in ASCII.
  if (!ReadWholeFile(dir / "STATION.DAT").empty()) wanted.insert(wanted.begin(), "STATION.DAT");
  EXPECT_EQ(names, wanted);
}

// Text that no successful case expects, so a file left alone and a file written over cannot be
// confused.
const std::string kOld = "OLD\r\n";

// A locator is written as its centre, each number in at most six characters. JO52AH has its centre
// at 52.3125 N 10.0417 E: the latitude becomes 52.313, while the longitude gives one place to the
// minus sign and becomes -10.04. IO91WM lies at 0.125 W and needs no sign, so all three decimals
// fit. South is negative, as in -33.9. With --lat and --lon the side letter sets the sign, and the
// locator line is worked out from the position.
INSTANTIATE_TEST_SUITE_P(
    Files, StationWriteTable,
    ::testing::Values(
        WriteCase{"Locator", {"jo52ah", "--call", "DL0ABC", "--place", "HANNOVER"}, 0,
                  "DL0ABC\r\nHANNOVER\r\nJO52AH\r\n52.313\r\n-10.04\r\n0\r\n"},
        // 10.625 E, a tie of two decimals: -10.63 would show as 349.37 W, the centre shows as 349.38 W.
        WriteCase{"EastTieTakesTheProgramsText", {"JN52HH"}, 0, "\r\n\r\nJN52HH\r\n42.313\r\n-10.62\r\n0\r\n"},
        WriteCase{"West", {"IO91WM", "--call", "G0ABC"}, 0, "G0ABC\r\n\r\nIO91WM\r\n51.521\r\n0.125\r\n0\r\n"},
        WriteCase{"Position", {"--lat", "48.14N", "--lon", "11.58 e", "--place", "MUENCHEN"}, 0,
                  "\r\nMUENCHEN\r\nJN58SD\r\n48.14\r\n-11.58\r\n0\r\n"},
        WriteCase{"PositionSouthWest", {"--lat", "33.9S", "--lon", "18.42W"}, 0,
                  "\r\n\r\nIF06SC\r\n-33.9\r\n18.42\r\n0\r\n"},
        WriteCase{"PositionRoundedToFit", {"--lat", "48.137154N", "--lon", "11.576124E"}, 0,
                  "\r\n\r\nJN58SD\r\n48.137\r\n-11.58\r\n0\r\n"},
        WriteCase{"IntoAFolder", {"JO52AH", "sub"}, 0, "\r\n\r\nJO52AH\r\n52.313\r\n-10.04\r\n0\r\n"},
        // The manuals' form for a folder the menu has not made yet: refused, never a file of its name.
        WriteCase{"IntoAFolderNotThereYet", {"JO52AH", "korvalinde/"}, 74,
                  "", "cannot write korvalinde/: No such file or directory"},
        // A device is written into as it is, and cannot be synced: no failure for that.
        WriteCase{"IntoADevice", {"JO52AH", "--force", "/dev/null"}, 0, ""},
        WriteCase{"RefusesToOverwrite", {"JO52AH"}, 73, kOld, "STATION.DAT is there already; --force writes over it",
                  kOld},
        WriteCase{"OverwritesWithForce", {"JO52AH", "--force"}, 0, "\r\n\r\nJO52AH\r\n52.313\r\n-10.04\r\n0\r\n",
                  "", kOld},
        WriteCase{"NoSide", {"--lat", "48.14", "--lon", "11.58E"}, 64, "", "--lat 48.14 needs degrees without a sign"},
        WriteCase{"SignedLongitude", {"--lat", "48.14N", "--lon", "-11.58E"}, 64, "", "--lon -11.58E needs degrees"},
        WriteCase{"WrongSide", {"--lat", "48.14E", "--lon", "11.58N"}, 64, "", "--lat 48.14E needs degrees"},
        WriteCase{"BeyondThePole", {"--lat", "95N", "--lon", "11.58E"}, 64, "", "--lat 95N is more than 90 degrees"},
        WriteCase{"LatitudeAlone", {"--lat", "48.14N"}, 64, "", "--lat and --lon go together"},
        WriteCase{"NoLocator", {"JO52"}, 64, "", "LOCATOR JO52 is no six-character locator"},
        WriteCase{"LocatorOffTheGrid", {"ZZ00AA"}, 64, "", "LOCATOR ZZ00AA is no six-character locator"},
        WriteCase{"CallTooLong", {"JO52AH", "--call", "DL0ABCD"}, 64, "",
                  "--call DL0ABCD is longer than the 6 characters the program reads"},
        WriteCase{"PlaceWithALineEnd", {"JO52AH", "--place", "A\r\nB"}, 64, "",
                  "--place takes printable ASCII characters only"},
        WriteCase{"Nothing", {}, 64, "", "give a LOCATOR, --lat and --lon, or --check"},
        WriteCase{"CheckWritesNothing", {"--check", "--force"}, 64, "", "--check writes nothing"}),
    [](const ::testing::TestParamInfo<WriteCase>& param) { return param.param.name; });

// --- round trips through the program ---

struct ShownPosition {
  std::vector<std::string> texts;  // home longitude, home latitude, contact longitude, contact latitude
};

// Keeps the coordinate texts the panel draws, in order.
class CoordinateTexts : public EventSink {
 public:
  void OnText(int, int, int color, std::string_view s) override {
    // The view is copied into a string of its own, so the list does not depend on the drawn text
    // after the call.
    if (color != 0 && s.size() == 8 && (s.ends_with(" W") || s.ends_with(" N"))) texts.emplace_back(s);
  }
  std::vector<std::string> texts;
};

// The program in this process on the headless host, as the replay runs it: the
// station file in `dir`, the title answered, `locator` typed, no more.
std::vector<std::string> ShownCoordinates(const fs::path& dir, const std::string& locator) {
  // The space answers the title screen, the locator goes into the contact field, and the two N end
  // the session so that RunProgram comes to a finish.
  const std::string keys = " " + locator + "<Enter>NN";
  HeadlessHost host({.script = keys, .standardOutput = nullptr, .standardError = nullptr});
  CoordinateTexts texts;
  // The folder is handed to the machine rather than set for the process, which lets several
  // threads run the program at once. `texts` is declared first because the machine holds its
  // address.
  Machine machine(host, MachineConfig{.currentDirectory = dir.string()}, &texts);
  int status = -1;
  try {
    status = RunProgram(machine);
  } catch (const ProgramExit& exit) {
    status = exit.status;
  }
  // An EXPECT rather than an ASSERT, since an ASSERT returns without a value and cannot stand in a
  // function that returns one.
  EXPECT_EQ(status, 0) << locator;
  return texts.texts;
}

// Makes the file text through the station library, without starting the tool, with call and place
// left at their defaults. `locator` must have six characters, as each is taken by index.
std::string FileFor(const std::string& locator) {
  StationFields fields;
  fields.locator = locator;
  FillPositionFields(LocatorToPosition({locator[0], locator[1], locator[2], locator[3], locator[4], locator[5]}),
                     fields);
  return StationFileText(fields);
}

// Random locators whose centre the program takes as on the map, from a fixed seed.
std::vector<std::string> LocatorsOnTheMap(std::size_t count) {
  // The generator starts afresh in each call, so a shorter list is the beginning of a longer one:
  // twelve locators are the first twelve of the ten thousand.
  std::mt19937 random(21);
  // `span` counts the characters from `first` on: 18 from 'A' gives A to R, 24 gives A to X, 10
  // from '0' gives the digits.
  const auto pick = [&](char first, int span) {
    return static_cast<char>(first + std::uniform_int_distribution<int>(0, span - 1)(random));
  };
  std::vector<std::string> locators;
  while (locators.size() < count) {
    // Braces evaluate their elements from left to right, so the draws fall to the six places in a
    // fixed order. As arguments of a function call they could come in any order.
    const std::string locator = {pick('A', 18), pick('A', 18), pick('0', 10),
                                 pick('0', 10), pick('A', 24), pick('A', 24)};
    if (IsOnMap(LocatorToPosition({locator[0], locator[1], locator[2], locator[3], locator[4], locator[5]}))) {
      locators.push_back(locator);
    }
  }
  return locators;
}

// Two neighbouring texts from `first` on, or an empty list when there are too few. Two empty lists
// compare equal, so the caller has to check the number of texts as well.
std::vector<std::string> Pair(const std::vector<std::string>& texts, std::size_t first) {
  return texts.size() >= first + 2 ? std::vector<std::string>(texts.begin() + first, texts.begin() + first + 2)
                                   : std::vector<std::string>{};
}

TEST(StationRoundTrip, TenThousandLocatorsShowAsHomeWhatTheyShowAsContacts) {
  const std::vector<std::string> locators = LocatorsOnTheMap(10'000);
  // hardware_concurrency may answer 0 when it does not know; the clamp makes that one worker and
  // stops at four.
  const unsigned workers = std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
  // One list for each worker, so the threads add their failures without a lock.
  std::vector<std::vector<std::string>> failures(workers);
  std::vector<std::thread> threads;
  ScratchDirectory scratch("station-round-trip");
  for (unsigned w = 0; w < workers; ++w) {
    // `w` is captured by value because the loop goes on changing it. The rest is captured by
    // reference and outlives the threads, which are joined before the test ends.
    threads.emplace_back([&, w] {
      const fs::path dir = scratch / std::to_string(w);
      fs::create_directory(dir);
      // The workers deal the locators out in turn: of four, worker 1 takes 1, 5, 9 and so on. None
      // is taken twice, and each worker rewrites STATION.DAT in its own folder only.
      for (std::size_t i = w; i < locators.size(); i += workers) {
        const std::string& locator = locators[i];
        const std::string file = FileFor(locator);
        WriteBytes(dir / "STATION.DAT", file);
        const std::vector<std::string> shown = ShownCoordinates(dir, locator);
        const StationCheck check = CheckStationText(file);
        // Texts 0 and 1 are the home position, read from the file; 2 and 3 are the contact's,
        // worked out from the typed locator. The count comes first, as a short list could make
        // both pairs empty and equal.
        if (shown.size() != 4 || Pair(shown, 0) != Pair(shown, 2) || check.verdict != StationVerdict::kClean) {
          std::string texts;
          for (const std::string& text : shown) texts += "[" + text + "]";
          failures[w].push_back(locator + ": " + texts + " check " + check.Headline());
        }
      }
    });
  }
  // All threads have to be done before their lists are read.
  for (std::thread& thread : threads) thread.join();
  std::vector<std::string> all;
  for (const auto& list : failures) all.insert(all.end(), list.begin(), list.end());
  EXPECT_TRUE(all.empty()) << all.size() << " locators, the first: " << (all.empty() ? "" : all.front());
}

// The tool itself writes those very files, and checks them clean: a sample with every
// subsquare letter that puts an East centre on a tie of two decimals.
TEST(StationRoundTrip, TheToolWritesTheSameFilesAndChecksThemClean) {
  std::vector<std::string> sample;
  for (const std::string& locator : LocatorsOnTheMap(10'000)) {
    // Field J starts at 0 E and each square is 2 degrees wide, so digit 5 starts at 10 E. From
    // there to 100 E the minus sign, two digits and the point leave two decimals of the six
    // characters.
    const bool eastOfTen = locator[0] >= 'J' && (locator[0] > 'J' || locator[2] >= '5');
    // A subsquare is 5 minutes wide with its centre 2.5 minutes in. B gives 7.5 minutes, 0.125
    // degrees, and E gives 22.5 minutes, 0.375: every third letter from B on ends in a 5 at the
    // third decimal.
    const bool tie = std::string("BEHKNQTW").find(locator[4]) != std::string::npos;
    // Only the first locator found for a letter is kept, so the sample grows to eight at most.
    if (eastOfTen && tie && std::none_of(sample.begin(), sample.end(), [&](const std::string& s) {
          return s[4] == locator[4];
        })) {
      sample.push_back(locator);
    }
  }
  // One for each of the eight letters; fewer would mean that a tie went untested.
  ASSERT_EQ(sample.size(), 8u);
  const std::vector<std::string> others = LocatorsOnTheMap(12);
  sample.insert(sample.end(), others.begin(), others.end());
  for (const std::string& locator : sample) {
    // A new directory for each locator, because the tool refuses to write over an existing
    // STATION.DAT without --force.
    ScratchDirectory scratch("station-tool");
    const fs::path dir = scratch / "run";
    fs::create_directory(dir);
    const ToolRun written = RunStationTool({locator}, dir);
    ASSERT_EQ(written.status, 0) << written.err;
    // Ties the tool to FileFor, so what the ten thousand round trips show also holds for files
    // written by the tool.
    EXPECT_EQ(ReadWholeFile(dir / "STATION.DAT"), FileFor(locator)) << locator;
    const ToolRun check = RunStationTool({"--check"}, dir);
    EXPECT_EQ(check.status, 0) << check.out;
  }
}

// And the replay, run as a user runs it, shows the same as the program in this process.
TEST(StationRoundTrip, TheReplayShowsWhatTheProgramShowsHere) {
  for (const std::string& locator : {"JN52HH"s, "KM72WT"s, "IO91WM"s, "JO52AH"s}) {
    ScratchDirectory scratch("station-replay");
    WriteBytes(scratch / "STATION.DAT", FileFor(locator));
    const std::vector<std::string> here = ShownCoordinates(scratch.path(), locator);
    // With no texts the loop at the end would check nothing and pass.
    ASSERT_EQ(here.size(), 4u);
    // No space in front of the keys here: RunReplay puts its default title key before them, which
    // makes the script the same as in ShownCoordinates.
    const ReplayRun run = RunReplay({.keys = locator + "<Enter>NN", .station = FileFor(locator)});
    ASSERT_EQ(run.status, 0) << run.stderrText;
    // Asks only that each text is drawn somewhere in the replay's log; order and number are not
    // compared.
    for (const std::string& text : here) EXPECT_TRUE(run.Text(text).has_value()) << locator << " " << text;
  }
}

}  // namespace
}  // namespace korvalinde::testing
