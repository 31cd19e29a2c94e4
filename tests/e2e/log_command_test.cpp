// korvalinde-log against the program itself: for every contact of the sample log the
// table's figures are the texts the program shows for the typed locator, and the
// picture is the program's screen after typing them all. Then what the command
// refuses, and how it fails.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "e2e/golden_picture.h"
#include "e2e/replay_run.h"
#include "support/child_process.h"
#include "support/png_reader.h"
#include "support/scratch_directory.h"

namespace korvalinde::testing {
namespace {

namespace fs = std::filesystem;

const fs::path kExamples = fs::path(KORVALINDE_SOURCE_DIR) / "examples";
const fs::path kSampleAdi = kExamples / "sample-log.adi";
const fs::path kSampleAdx = kExamples / "sample-log.adx";
const fs::path kSampleEdi = kExamples / "sample-contest.edi";

struct LogRun {
  int status = -1;
  std::string out;
  std::string err;
};

// Runs korvalinde-log with `args` in `dir`.
LogRun RunLog(const std::vector<std::string>& args, const ScratchDirectory& dir) {
  LogRun run;
  std::vector<std::string> argv = {KORVALINDE_BINARY_DIR "/app/korvalinde-log"};
  argv.insert(argv.end(), args.begin(), args.end());
  run.status = RunChild(argv, {.dir = dir.path(), .stdoutFile = "stdout.txt", .stderrFile = "stderr.txt"});
  run.out = dir.Read("stdout.txt");
  run.err = dir.Read("stderr.txt");
  return run;
}

std::string Trimmed(const std::string& text) {
  const std::size_t first = text.find_first_not_of(' ');
  return first == std::string::npos ? "" : text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The number in front of a unit: "  288 km" gives "288".
std::string NumberBefore(const std::string& text, const std::string& unit) {
  return Trimmed(text.substr(0, text.size() - unit.size()));
}

bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

TEST(LogCommandTest, BothFormsOfTheSampleGiveTheSameTableInEveryFormat) {
  const ScratchDirectory dir("log");
  for (const std::string format : {"text", "csv", "json"}) {
    const LogRun adi = RunLog({kSampleAdi.string(), "--format", format}, dir);
    const LogRun adx = RunLog({kSampleAdx.string(), "--format", format}, dir);
    ASSERT_EQ(adi.status, 0) << adi.err;
    ASSERT_EQ(adx.status, 0) << adx.err;
    EXPECT_FALSE(adi.out.empty());
    EXPECT_EQ(adx.out, adi.out) << format;
  }
}

// The header's PWWLo is the log's own station, with QSO lines or without; one that
// is no locator is told once, and the own station then comes as for any log.
TEST(LogCommandTest, AnEdiHeaderNamesTheOwnStation) {
  const ScratchDirectory dir("log");
  dir.Write("empty.edi", "[REG1TEST;1]\nPWWLo=JO50WF\n[QSORecords;0]\n");
  dir.Write("header.edi", "[REG1TEST;1]\nPWWLo=JO50WF\n");
  for (const std::string log : {"empty.edi", "header.edi"}) {
    const LogRun run = RunLog({log}, dir);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out.rfind("Own station JO50WF", 0), 0u) << run.out;
  }
  dir.Write("bad.edi", "[REG1TEST;1]\nPWWLo=XYZ\n[QSORecords;2]\n240302;1412;OK1QXB;1;59;001;59;001;;JO70LL;0;;N;N;\n"
                       "240302;1413;OK1QXC;1;59;002;59;002;;JO70LL;0;;N;N;\n");
  const std::string note = "korvalinde-log: bad.edi: line 2: PWWLo \"XYZ\" is no locator\n";
  const LogRun noStation = RunLog({"bad.edi"}, dir);
  EXPECT_EQ(noStation.status, 2);
  EXPECT_EQ(noStation.err, note + "korvalinde-log: cannot read the station file STATION.DAT: No such file or directory\n");
  const LogRun grid = RunLog({"bad.edi", "--grid", "JO50WF"}, dir);
  EXPECT_EQ(grid.status, 0);
  EXPECT_EQ(grid.err, note);
  EXPECT_NE(grid.out.find("\n2 of 2 contacts on the map\n"), std::string::npos) << grid.out;
}

// By its first line, whatever the file's name; what is no QSO line is told and the
// command goes on.
TEST(LogCommandTest, ReadsAnEdiLogAndTellsTheLinesItCannotUse) {
  const ScratchDirectory dir("log");
  const LogRun sample = RunLog({kSampleEdi.string(), "--format", "csv"}, dir);
  EXPECT_EQ(sample.status, 0) << sample.err;
  EXPECT_EQ(sample.err, "");
  EXPECT_NE(sample.out.find("\r\nDK0QXB,2024-09-07,14:37,2m,CW,,JO40HF,JO40HF,JO40HF,given,"), std::string::npos) << sample.out;
  EXPECT_NE(sample.out.find("\r\nOK1QX,2024-09-07,22:10,2m,,,JO70F,JO70F,,,,,,,,,,,JO50WF,,1,\"locator \"\"JO70F\"\" is no locator\"\r\n"),
            std::string::npos);

  dir.Write("contest.txt", "[REG1TEST;1]\r\nPWWLo=JO62LL\r\nPBand=432 MHz\r\nstray text\r\n[QSORecords;2]\r\n"
                           "240302;1412;OK1QXB;1;59;001;59;001;;JO70LL;262;;N;N;\r\n");
  const LogRun run = RunLog({"contest.txt"}, dir);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "korvalinde-log: contest.txt: line 4: \"stray text\" is no NAME=value header line\n"
                     "korvalinde-log: contest.txt: [QSORecords;2] announces 2 QSO lines, 1 follow\n");
  EXPECT_EQ(run.out.substr(0, 38), "Own station JO62LL  347.04 W   52.48 N");
  EXPECT_NE(run.out.find("OK1QXB      20240302  1412    70cm   SSB    JO70LL"), std::string::npos) << run.out;
}

// The statistics block of the text, the JSON's "stats", the CSV of --stats; points
// when asked for, and always for an EDI log.
TEST(LogCommandTest, StatisticsInEveryFormAndPointsWhenAskedOrForEdi) {
  const ScratchDirectory dir("log");
  const std::string station = (kExamples / "STATION.DAT").string();
  const LogRun plain = RunLog({kSampleAdi.string(), "--station", station, "--format", "json", "--stats", "s.csv"}, dir);
  ASSERT_EQ(plain.status, 0) << plain.err;
  const nlohmann::json stats = nlohmann::json::parse(plain.out)["stats"];
  EXPECT_EQ(stats["qsos"], 43);
  EXPECT_EQ(stats["on_map"], 38);
  EXPECT_EQ(stats["points"], nullptr);
  EXPECT_EQ(stats["bands"].size(), 8u);
  const std::string csv = dir.Read("s.csv");
  EXPECT_EQ(csv.substr(0, csv.find("\r\n", csv.find("\r\n") + 2)),
            "band,qsos,on_map,odx_call,odx_locator,odx_km,total_km,squares,fields,points\r\n"
            "all,43,38,W1QYV,FN42LI,5876," + std::to_string(stats["total_km"].get<int>()) + ",41,15,");

  const LogRun points = RunLog({kSampleAdi.string(), "--station", station, "--format", "json", "--points"}, dir);
  EXPECT_GT(nlohmann::json::parse(points.out)["stats"]["points"].get<int>(), stats["total_km"].get<int>());

  const LogRun edi = RunLog({kSampleEdi.string()}, dir);
  EXPECT_NE(edi.out.find("\nBAND      QSOS  ON MAP  TOTAL KM  SQUARES  FIELDS   POINTS  ODX\n"
                         "2m          28      27     10559       26       2    10582  G0QXQ JO01FU 817 km\n"),
            std::string::npos)
      << edi.out;
  EXPECT_NE(edi.out.find("claims 526 points, the rule gives 516"), std::string::npos);
  EXPECT_EQ(RunLog({kSampleEdi.string(), "--stats", "sub/station.dat"}, dir).status, 64);
  EXPECT_EQ(RunLog({kSampleEdi.string(), "--stats", "x", "--table", "x"}, dir).status, 64);
  // The live mode would take them and write neither.
  const LogRun live = RunLog({"--udp", "127.0.0.1:47999", "--png", "l.png", "--until-idle", "1", "--stats", "s.csv"}, dir);
  EXPECT_EQ(live.status, 64);
  EXPECT_EQ(live.err, "korvalinde-log: --stats is not for the live mode\n");
  EXPECT_EQ(RunLog({"--udp", "127.0.0.1:47999", "--png", "l.png", "--until-idle", "1", "--format", "adif"}, dir).status,
            64);
}

// A coloured VHF log, with its band legend, on a colour adapter and on one without
// (the program's white), and with its squares shaded; and the picture at 2 and 3
// times its size, each pixel a block. Rewritten with KORVALINDE_UPDATE_GOLDEN=1.
struct LogGolden {
  std::string name;  // tests/golden/<name>.png
  std::vector<std::string> args;
};

void PrintTo(const LogGolden& c, std::ostream* out) { *out << c.name; }

const LogGolden kLogGoldens[] = {
    {"log-vhf-vga", {"--adapter", "vga"}},
    {"log-vhf-cga", {"--adapter", "cga"}},
    {"log-vhf-vga-squares", {"--adapter", "vga", "--squares"}},
    {"log-vhf-cga-squares", {"--adapter", "cga", "--squares"}},
};

class LogMapGolden : public ::testing::TestWithParam<LogGolden> {};

TEST_P(LogMapGolden, MatchesTheReference) {
  const LogGolden& c = GetParam();
  const ScratchDirectory dir("log-golden");
  std::vector<std::string> args = {(kExamples / "sample-vhf.adi").string(), "--png", "map.png"};
  args.insert(args.end(), c.args.begin(), c.args.end());
  const LogRun run = RunLog(args, dir);
  ASSERT_EQ(run.status, 0) << run.err;
  ExpectGoldenPicture(dir / "map.png", c.name);
}

INSTANTIATE_TEST_SUITE_P(Pictures, LogMapGolden, ::testing::ValuesIn(kLogGoldens),
                         [](const auto& paramInfo) { return GoldenTestName(paramInfo.param.name); });

TEST(LogCommandTest, ScaledPicturesAreBlocksOfTheSamePixels) {
  const ScratchDirectory dir("log");
  const std::string log = (kExamples / "sample-vhf.adi").string();
  ASSERT_EQ(RunLog({log, "--adapter", "cga", "--png", "one.png"}, dir).status, 0);
  const PngImage one = ReadPng(dir / "one.png");
  for (const int scale : {2, 3}) {
    const std::string name = std::to_string(scale) + ".png";
    ASSERT_EQ(RunLog({log, "--adapter", "cga", "--png", name, "--scale", std::to_string(scale)}, dir).status, 0);
    const PngImage big = ReadPng(dir / name);
    ASSERT_EQ(big.width, one.width * scale);
    ASSERT_EQ(big.height, one.height * scale);
    int differing = 0;
    for (int y = 0; y < big.height; ++y) {
      for (int x = 0; x < big.width; ++x) differing += big.At(x, y) != one.At(x / scale, y / scale);
    }
    EXPECT_EQ(differing, 0) << scale;
  }
  EXPECT_EQ(RunLog({log, "--png", "x.png", "--scale", "4"}, dir).status, 64);
}

// A contact on the line between JN18 and JN19 (VUCC_GRIDS) shades both squares: about
// twice the pixels one contact in JN19 shades.
TEST(LogCommandTest, SquaresOfVuccGridsAreAllShaded) {
  const ScratchDirectory dir("log");
  const auto shadedPixels = [&](const std::string& grid) {
    std::ofstream(dir / "log.adi") << "<CALL:1>A<" << grid << "<MY_GRIDSQUARE:6>JO50WF<EOR>";
    EXPECT_EQ(RunLog({"log.adi", "--png", "plain.png"}, dir).status, 0);
    EXPECT_EQ(RunLog({"log.adi", "--png", "shaded.png", "--squares"}, dir).status, 0);
    const PngImage plain = ReadPng(dir / "plain.png"), shaded = ReadPng(dir / "shaded.png");
    int differing = 0;
    for (int y = 0; y < plain.height; ++y) {
      for (int x = 0; x < plain.width; ++x) differing += plain.At(x, y) != shaded.At(x, y);
    }
    return differing;
  };
  const int one = shadedPixels("GRIDSQUARE:6>JN19MA");
  EXPECT_GT(one, 0);
  EXPECT_GT(shadedPixels("VUCC_GRIDS:9>JN18,JN19"), one * 3 / 2);
}

// What is drawn and tabled: one band, one mode or submode, the days between two dates.
TEST(LogCommandTest, SelectsByBandModeAndDate) {
  const ScratchDirectory dir("log");
  const std::string log = (kExamples / "sample-vhf.adi").string();
  const auto calls = [&](std::vector<std::string> args) {
    args.insert(args.begin(), {log, "--format", "json"});
    const LogRun run = RunLog(args, dir);
    EXPECT_EQ(run.status, 0) << run.err;
    std::vector<std::string> seen;
    const nlohmann::json table = nlohmann::json::parse(run.out);
    for (const nlohmann::json& c : table["contacts"]) {
      seen.push_back(c["band"].get<std::string>() + " " + c["submode"].get<std::string>() + " " +
                     c["date"].get<std::string>());
    }
    return seen;
  };
  const std::vector<std::string> twoMetres = calls({"--band", "2M"});
  EXPECT_EQ(twoMetres.size(), 5u);
  for (const std::string& c : twoMetres) EXPECT_EQ(c.substr(0, 3), "2m ");
  for (const std::string& c : calls({"--mode", "ft4"})) EXPECT_NE(c.find(" FT4 "), std::string::npos) << c;
  EXPECT_EQ(calls({"--mode", "FT4"}).size(), 6u);
  const std::vector<std::string> day = calls({"--since", "2026-06-04", "--until", "2026-06-04"});
  EXPECT_EQ(day.size(), 15u);
  for (const std::string& c : day) EXPECT_EQ(c.substr(c.size() - 10), "2026-06-04");
  EXPECT_EQ(RunLog({log, "--since", "2026-6-4"}, dir).err,
            "korvalinde-log: --since needs a date as YYYY-MM-DD, not \"2026-6-4\"\n");
  // As ADIF names a band or by a frequency in it; a selection of nothing is told.
  EXPECT_EQ(calls({"--band", "145.5"}), twoMetres);
  const LogRun none = RunLog({log, "--band", "3cm", "--mode", "ft8"}, dir);
  EXPECT_EQ(none.status, 0);
  EXPECT_EQ(none.err, "korvalinde-log: none of the 30 records is selected; the log's bands: 13cm, 23cm, 2m, 4m, 6m, "
                      "70cm; its modes: CW, FM, FT4, FT8, MFSK, SSB\n");
}

// With --white the map is the program's own screen: every path white, no legend.
// Every contact on the map typed into the program in the log's order: the result
// texts it draws are the table's, and its screen at the last question is the picture.
class LogAgainstTheProgram : public ::testing::TestWithParam<std::string> {};

TEST_P(LogAgainstTheProgram, TableAndPictureAsTheProgramShowsThem) {
  const std::string adapter = GetParam();
  const ScratchDirectory dir("log");
  dir.Write("STATION.DAT", kSampleStation);
  const LogRun log = RunLog({kSampleAdi.string(), "--station", "STATION.DAT", "--adapter", adapter, "--format",
                             "json", "--png", "map.png", "--white"},
                            dir);
  ASSERT_EQ(log.status, 0) << log.err;
  const nlohmann::json table = nlohmann::json::parse(log.out);

  std::string keys;
  std::vector<nlohmann::json> onMap;
  for (const nlohmann::json& contact : table["contacts"]) {
    if (!contact["on_map"].get<bool>()) continue;
    onMap.push_back(contact);
    keys += (keys.empty() ? "" : "J") + contact["locator"].get<std::string>() + "<Enter>";
  }
  ASSERT_GT(onMap.size(), 30u);
  const ReplayRun replay = RunReplay({.adapter = adapter, .keys = keys + "N", .screens = true});
  ASSERT_EQ(replay.status, 124) << replay.stderrText;

  // The locator entry's three texts stand at the column where the first accepted
  // locator is written whole, the path display's two at another.
  const std::optional<nlohmann::json> firstLocator = replay.Text(onMap[0]["locator"]);
  ASSERT_TRUE(firstLocator);
  std::vector<std::string> results, distances, bearings;
  for (const nlohmann::json& event : replay.Events("text")) {
    const std::string s = event["s"];
    if (event["x"] == (*firstLocator)["x"]) results.push_back(s);
    if (EndsWith(s, " km")) distances.push_back(NumberBefore(s, " km"));
    if (EndsWith(s, " Grad")) bearings.push_back(NumberBefore(s, " Grad"));
  }
  ASSERT_EQ(results.size(), 3 * onMap.size());
  ASSERT_EQ(distances.size(), onMap.size());
  ASSERT_EQ(bearings.size(), onMap.size());
  for (std::size_t i = 0; i < onMap.size(); ++i) {
    const nlohmann::json& c = onMap[i];
    SCOPED_TRACE(c["call"].get<std::string>());
    EXPECT_EQ(results[3 * i], c["locator"]);
    EXPECT_EQ(std::stod(NumberBefore(results[3 * i + 1], " W")), c["longitude_w"].get<double>());
    EXPECT_EQ(std::stod(NumberBefore(results[3 * i + 2], " N")), c["latitude_n"].get<double>());
    EXPECT_EQ(distances[i], std::to_string(c["distance_km"].get<int>()));
    EXPECT_EQ(bearings[i], std::to_string(c["bearing_deg"].get<int>()));
  }

  // The program's screen carries the question "REDESSINNER 1CARTE ?", which the
  // command does not ask: its cells must be blank in the picture, all else equal.
  const PngImage picture = ReadPng(dir / "map.png");
  const PngImage screen = ReadPng(replay.screens / "final.png");
  ASSERT_EQ(picture.width, screen.width);
  ASSERT_EQ(picture.height, screen.height);
  const std::optional<nlohmann::json> question = replay.Text("REDESSINNER 1CARTE ?");
  ASSERT_TRUE(question);
  const int qx = (*question)["x"], qy = (*question)["y"];
  const int qwidth = 8 * static_cast<int>(std::string("REDESSINNER 1CARTE ?").size());
  int differing = 0, questionPixels = 0;
  for (int y = 0; y < screen.height; ++y) {
    for (int x = 0; x < screen.width; ++x) {
      const bool inQuestion = x >= qx && x < qx + qwidth && y >= qy && y < qy + 8;
      if (inQuestion) {
        if (screen.At(x, y) != 0) ++questionPixels;
        EXPECT_EQ(picture.At(x, y), 0u) << x << "," << y;
      } else if (picture.At(x, y) != screen.At(x, y)) {
        ++differing;
      }
    }
  }
  EXPECT_GT(questionPixels, 0);
  EXPECT_EQ(differing, 0);
}

// The three kinds of layout: 640 x 350, 720 x 348 and 640 x 200.
INSTANTIATE_TEST_SUITE_P(Adapters, LogAgainstTheProgram, ::testing::Values("vga", "herc", "cga"));

TEST(LogCommandTest, TakesTheOwnStationFromTheOptionTheLogOrTheCurrentDirectory) {
  const ScratchDirectory dir("log");
  dir.Write("station.dat", "X\r\nY\r\nIO91WM\r\n51.5\r\n0.125\r\n");
  dir.Write("other.dat", "X\r\nY\r\nKN00AA\r\n40\r\n-20\r\n");
  dir.Write("plain.adi", "<CALL:1>A<GRIDSQUARE:6>IO94WM<EOR>");
  dir.Write("own.adi", "<CALL:1>A<GRIDSQUARE:6>IO94WM<MY_GRIDSQUARE:6>JO40aa<EOR>");
  // STATION.DAT found in another case, as the program finds it.
  const LogRun here = RunLog({"plain.adi", "--format", "csv"}, dir);
  EXPECT_EQ(here.status, 0) << here.err;
  EXPECT_NE(here.out.find("\r\nA,,,,,,IO94WM,IO94WM,IO94WM,given,0.13,54.52,54.520833,-0.125,336,360,39663,180,IO91WM,,,\r\n"), std::string::npos) << here.out;
  const LogRun fromLog = RunLog({"own.adi"}, dir);
  EXPECT_EQ(fromLog.out.substr(0, 38), "Own station JO40AA  351.96 W   50.02 N");
  const LogRun fromOption = RunLog({"own.adi", "--station", "other.dat"}, dir);
  EXPECT_EQ(fromOption.out.substr(0, 38), "Own station KN00AA  340.00 W   40.00 N");
}

TEST(LogCommandTest, FailsWithOneLineAndStatusTwoOnWhatItCannotRead) {
  const ScratchDirectory dir("log");
  dir.Write("notes.txt", "Just some notes, <b>not</b> a log.\n");
  dir.Write("plain.adi", "<CALL:1>A<GRIDSQUARE:6>IO94WM<EOR>");
  fs::create_directory(dir / "folder");
  ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"notes.txt"}, "korvalinde-log: notes.txt is not an ADIF log: it holds no ADIF field, <EOH> or <EOR>\n"},
      {{"missing.adi"}, "korvalinde-log: cannot read the log missing.adi: No such file or directory\n"},
      {{"folder"}, "korvalinde-log: cannot read the log folder: Is a directory\n"},
      // A device would be read for ever.
      {{"/dev/zero"}, "korvalinde-log: cannot read the log /dev/zero: Is a character device\n"},
      {{"plain.adi"}, "korvalinde-log: cannot read the station file STATION.DAT: No such file or directory\n"},
      {{"plain.adi", "--station", "folder"}, "korvalinde-log: cannot read the station file folder: Is a directory\n"},
      // The station file is read as the program reads it: no waiting on a FIFO.
      {{"plain.adi", "--station", "pipe"},
       "korvalinde-log: cannot read the station file pipe: Not a regular file but a FIFO\n"},
  };
  for (const auto& [args, message] : cases) {
    const LogRun run = RunLog(args, dir);
    EXPECT_EQ(run.status, 2) << args[0];
    EXPECT_EQ(run.err, message);
    EXPECT_EQ(run.out, "");
  }
}

// A portable or rover log: each record's path from its own station, which the table
// shows; one whose own position cannot be read is listed with the reason; STATION.DAT
// for the records that name none; --grid for every record.
TEST(LogCommandTest, APortableLogTakesEachRecordsOwnStation) {
  const ScratchDirectory dir("log");
  dir.Write("rover.adi", "<CALL:1>A<GRIDSQUARE:6>IO94WM<MY_GRIDSQUARE:6>JO40AA<EOR>"
                         "<CALL:1>B<GRIDSQUARE:6>IO94WM<MY_GRIDSQUARE:6>JO41AA<EOR>"
                         "<CALL:1>C<GRIDSQUARE:6>IO94WM<MY_LAT:3>N52<MY_LON:11>E010 00.000<EOR>");
  const LogRun rover = RunLog({"rover.adi"}, dir);
  EXPECT_EQ(rover.status, 0) << rover.err;
  EXPECT_EQ(rover.out.substr(0, rover.out.find("\n\n2 of 3")),
            "Own station JO40AA  351.96 W   50.02 N\n\n"
            "CALL        DATE      TIME    BAND   MODE   LOCATOR  LONGITUDE  LATITUDE     KM  DEG  LP KM  LP DEG  FROM"
            "    NOTE\n"
            "A                                           IO94WM      0.13 W   54.52 N    746  315  39252     135  JO40AA\n"
            "B                                           IO94WM      0.13 W   54.52 N    672  309  39327     129  JO41AA\n"
            "C                                           IO94WM" + std::string(59, ' ') +
                "record 3: MY_LAT \"N52\" is not of the form XDDD MM.MMM");

  dir.Write("mixed.adi", "<CALL:1>A<GRIDSQUARE:6>IO94WM<MY_GRIDSQUARE:6>JO40AA<EOR>"
                         "<CALL:1>B<GRIDSQUARE:6>IO94WM<MY_GRIDSQUARE:6>JO41AA<EOR><CALL:1>D<GRIDSQUARE:6>IO94WM<EOR>");
  EXPECT_EQ(RunLog({"mixed.adi"}, dir).err,
            "korvalinde-log: cannot read the station file STATION.DAT: No such file or directory\n");
  dir.Write("STATION.DAT", kSampleStation);
  const nlohmann::json mixed = nlohmann::json::parse(RunLog({"mixed.adi", "--format", "json"}, dir).out);
  EXPECT_EQ(mixed["station"]["locator"], "JO52AH");
  std::vector<std::string> from;
  for (const nlohmann::json& contact : mixed["contacts"]) from.push_back(contact["my_locator"]);
  EXPECT_EQ(from, (std::vector<std::string>{"JO40AA", "JO41AA", "JO52AH"}));

  const LogRun grid = RunLog({"rover.adi", "--grid", "jo30", "--format", "csv"}, dir);
  EXPECT_EQ(grid.status, 0) << grid.err;
  EXPECT_NE(grid.out.find("\r\nC,,,,,,IO94WM,IO94WM,IO94WM,given,0.13,54.52,54.520833,-0.125,656,316,39343,136,JO30LL,,,\r\n"),
            std::string::npos) << grid.out;
  EXPECT_EQ(RunLog({"rover.adi", "--grid", "JO3"}, dir).err, "korvalinde-log: --grid \"JO3\" is no locator\n");
  EXPECT_EQ(RunLog({"rover.adi", "--grid", "JO30", "--station", "STATION.DAT"}, dir).status, 64);
}

// Devices are refused, but a log may come through a pipe.
TEST(LogCommandTest, ReadsALogFromAPipe) {
  const ScratchDirectory dir("log");
  ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
  std::thread writer([&] { std::ofstream(dir / "pipe") << "<CALL:1>A<GRIDSQUARE:6>IO94WM<EOR>"; });
  const LogRun run = RunLog({"pipe", "--station", (kExamples / "STATION.DAT").string()}, dir);
  writer.join();
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("\n1 of 1 contacts on the map\n"), std::string::npos) << run.out;
}


TEST(LogCommandTest, WrongOptionsAndUnwritableOutputs) {
  const ScratchDirectory dir("log");
  dir.Write("log.adi", "<CALL:1>A<GRIDSQUARE:6>IO94WM<EOR>");
  dir.Write("STATION.DAT", kSampleStation);
  fs::create_directory(dir / "folder");
  const int socketFd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_GE(socketFd, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string socketPath = (dir / "socket").string();
  ASSERT_LT(socketPath.size(), sizeof address.sun_path);
  socketPath.copy(address.sun_path, socketPath.size());
  ASSERT_EQ(::bind(socketFd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  EXPECT_EQ(RunLog({"log.adi", "--adapter", "ibm8514"}, dir).status, 64);
  EXPECT_EQ(RunLog({"log.adi", "--format", "xml"}, dir).status, 64);
  EXPECT_EQ(RunLog({}, dir).status, 64);
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string message;
  };
  const Case cases[] = {
      // An empty name would pass for an option not given.
      {{"log.adi", "--png", ""}, 64, "--png needs a file name, not an empty value"},
      {{"log.adi", "--table", ""}, 64, "--table needs a file name, not an empty value"},
      {{"log.adi", "--station", ""}, 64, "--station needs a file name, not an empty value"},
      {{"log.adi", "--grid", ""}, 64, "--grid needs a locator, not an empty value"},
      {{"log.adi", "--band", ""}, 64, "--band needs a band, not an empty value"},
      {{"log.adi", "--mode", ""}, 64, "--mode needs a mode, not an empty value"},
      {{"log.adi", "--since", ""}, 64, "--since needs a date, not an empty value"},
      {{"--udp", "2237", "--rotator", ""}, 64, "--rotator needs [HOST:]PORT, not an empty value"},
      {{"--udp", "2237", "--rotator", "127.0.0.1:4533:1"}, 64,
       "--rotator 127.0.0.1:4533:1: \"127.0.0.1:4533\" is no host name or address (an IPv6 address stands in "
       "brackets: [::1]:4533)"},
      // Only days of the calendar, in order.
      {{"log.adi", "--since", "2026-02-29"}, 64, "--since needs a date as YYYY-MM-DD, not \"2026-02-29\""},
      {{"log.adi", "--until", "2026-09-31"}, 64, "--until needs a date as YYYY-MM-DD, not \"2026-09-31\""},
      {{"log.adi", "--since", "2026-02-01", "--until", "2026-01-01"}, 64,
       "--since 2026-02-01 is after --until 2026-01-01: no day lies between them"},
      {{"log.adi", "--band", "2 metres"}, 64,
       "--band \"2 metres\" is no ADIF band (2m, 70cm, 23cm, ...) nor a frequency in one (144, 432 MHz)"},
      {{"log.adi", "--band", "70"}, 64, "--band \"70\" is unclear: say 70cm for that band, or 70 MHz for 4m"},
      // The picture's options without a picture, or where the map draws no such thing.
      {{"log.adi", "--squares"}, 64, "--squares is for the picture: give --png FILE"},
      {{"log.adi", "--scale", "2"}, 64, "--scale is for the picture: give --png FILE"},
      {{"log.adi", "--white", "--table", "t.txt"}, 64, "--white is for the picture: give --png FILE"},
      {{"log.adi", "--png", "x.png", "--map", "azimuthal", "--squares"}, 64,
       "--squares is for the europe map, not --map azimuthal"},
      // Standard output is the table's: these made a file named "-".
      {{"log.adi", "--png", "-"}, 64, "--png -: standard output is the table's; name a file (./- for one named -)"},
      {{"log.adi", "--stats", "-"}, 64, "--stats -: standard output is the table's; name a file (./- for one named -)"},
      {{"log.adi", "--table", "no/such/folder.txt"}, 74, "cannot write no/such/folder.txt: No such file or directory"},
      {{"log.adi", "--png", "no/such/folder.png"}, 74, "cannot write no/such/folder.png: No such file or directory"},
      {{"log.adi", "--table", "/dev/full"}, 74, "cannot write /dev/full: No space left on device"},
      // A device is written into, never replaced; a folder is refused.
      {{"log.adi", "--png", "/dev/full"}, 74, "cannot write /dev/full: No space left on device"},
      {{"log.adi", "--png", "folder"}, 74, "cannot write folder: Not a regular file but a directory"},
      {{"log.adi", "--table", "folder"}, 74, "cannot write folder: Not a regular file but a directory"},
      {{"log.adi", "--png", "socket"}, 74, "cannot write socket: Not a regular file but a socket"},
  };
  for (const Case& c : cases) {
    const LogRun run = RunLog(c.args, dir);
    EXPECT_EQ(run.status, c.status) << c.message;
    EXPECT_EQ(run.err, "korvalinde-log: " + c.message + "\n");
  }
  struct stat full {};
  ASSERT_EQ(::lstat("/dev/full", &full), 0);
  EXPECT_TRUE(S_ISCHR(full.st_mode));
  EXPECT_TRUE(fs::is_empty(dir / "folder"));
  EXPECT_FALSE(fs::exists(dir / "-"));
  EXPECT_TRUE(fs::is_socket(dir / "socket"));
  ::close(socketFd);
}

// Through a link to the file it names, the link kept; into a FIFO as it is read.
TEST(LogCommandTest, ThePictureGoesWhereItsNameLeads) {
  const ScratchDirectory dir("log");
  dir.Write("log.adi", "<CALL:1>A<GRIDSQUARE:6>IO94WM<EOR>");
  dir.Write("STATION.DAT", kSampleStation);
  fs::create_directory(dir / "pictures");
  dir.Write("pictures/old.png", "old");
  fs::create_symlink("pictures/old.png", dir / "old-link.png");
  fs::create_symlink("pictures/new.png", dir / "new-link.png");
  ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
  for (const std::string link : {"old-link.png", "new-link.png"}) {
    const LogRun run = RunLog({"log.adi", "--png", link}, dir);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(fs::is_symlink(dir / link)) << link;
  }
  EXPECT_GT(ReadPng(dir / "pictures/old.png").width, 0);
  EXPECT_GT(ReadPng(dir / "pictures/new.png").width, 0);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir / "pictures"), fs::directory_iterator()), 2);

  // The reading end open before the run and room for the whole picture in the pipe:
  // the run can neither wait for a reader nor for room.
  const int readEnd = ::open((dir / "pipe").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(readEnd, 0);
  ASSERT_GE(::fcntl(readEnd, F_SETPIPE_SZ, 1 << 20), 1 << 20);
  const LogRun run = RunLog({"log.adi", "--png", "pipe"}, dir);
  std::string piped(1 << 20, '\0');
  const ssize_t n = ::read(readEnd, piped.data(), piped.size());
  ::close(readEnd);
  EXPECT_EQ(run.status, 0) << run.err;
  ASSERT_GT(n, 8);
  piped.resize(static_cast<std::size_t>(n));
  EXPECT_EQ(piped.substr(0, 8), "\x89PNG\r\n\x1a\n");
  EXPECT_EQ(piped, ReadWholeFile(dir / "pictures/old.png"));
  EXPECT_EQ(fs::status(dir / "pipe").type(), fs::file_type::fifo);
}

// The largest log the manual states is taken; one record more is refused as soon
// as it is read, rather than read into all the memory there is.
TEST(LogCommandTest, TakesAMillionRecordsAndRefusesOneMore) {
  const ScratchDirectory dir("log");
  dir.Write("STATION.DAT", kSampleStation);
  std::string log;
  for (int i = 0; i < 1000000; ++i) log += "<CALL:1>A<EOR>";
  dir.Write("largest.adi", log);
  dir.Write("larger.adi", log + "<CALL:1>B<EOR>");
  const LogRun largest = RunLog({"largest.adi", "--format", "csv"}, dir);
  EXPECT_EQ(largest.status, 0) << largest.err;
  EXPECT_EQ(std::count(largest.out.begin(), largest.out.end(), '\n'), 1000001);
  const LogRun larger = RunLog({"larger.adi"}, dir);
  EXPECT_EQ(larger.status, 2);
  EXPECT_EQ(larger.err, "korvalinde-log: larger.adi holds more than 1000000 records, the most korvalinde-log takes\n");
  EXPECT_EQ(larger.out, "");
  // Also when a selection keeps none of them: the records are read all the same.
  EXPECT_EQ(RunLog({"larger.adi", "--band", "2m"}, dir).status, 2);
}

}  // namespace
}  // namespace korvalinde::testing
