// korvalinde-log --map azimuthal: the world map's golden pictures from three own
// stations on the three kinds of layout and zoomed in, its radius and what it
// refuses, and the long path in the table.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "e2e/golden_picture.h"
#include "support/child_process.h"
#include "support/png_reader.h"
#include "support/scratch_directory.h"

namespace korvalinde::testing {
namespace {

namespace fs = std::filesystem;

const fs::path kSampleAdi = fs::path(KORVALINDE_SOURCE_DIR) / "examples" / "sample-log.adi";

// Station files: the sample's Hannover, Boston (a W1) and Sydney (a VK). The file
// holds a West longitude as it is and an East one negative.
struct Station {
  const char* name;
  const char* file;
};
const Station kStations[] = {
    {"hannover", "DL0ABC\r\nHANNOVER\r\nJO52AH\r\n52.3\r\n-10\r\n0\r\n"},
    {"boston", "W1ABC\r\nBOSTON\r\nFN42LI\r\n42.36\r\n71.06\r\n0\r\n"},
    {"sydney", "VK2ABC\r\nSYDNEY\r\nQF56OD\r\n-33.87\r\n-151.21\r\n0\r\n"},
};

struct LogRun {
  int status = -1;
  std::string out;
  std::string err;
};

LogRun RunLog(const std::vector<std::string>& args, const ScratchDirectory& dir) {
  std::vector<std::string> argv = {KORVALINDE_BINARY_DIR "/app/korvalinde-log"};
  argv.insert(argv.end(), args.begin(), args.end());
  LogRun run;
  run.status = RunChild(argv, {.dir = dir.path(), .stdoutFile = "stdout.txt", .stderrFile = "stderr.txt"});
  run.out = dir.Read("stdout.txt");
  run.err = dir.Read("stderr.txt");
  return run;
}

struct WorldGolden {
  std::string name;  // tests/golden/<name>.png
  std::string station;
  std::string adapter;
  std::vector<std::string> extra = {};
};

void PrintTo(const WorldGolden& c, std::ostream* out) { *out << c.name; }

const WorldGolden kWorldGoldens[] = {
    {"world-hannover-vga", "hannover", "vga"},  {"world-hannover-cga", "hannover", "cga"},
    {"world-hannover-herc", "hannover", "herc"}, {"world-boston-vga", "boston", "vga"},
    {"world-boston-cga", "boston", "cga"},      {"world-boston-herc", "boston", "herc"},
    {"world-sydney-vga", "sydney", "vga"},      {"world-sydney-cga", "sydney", "cga"},
    {"world-sydney-herc", "sydney", "herc"},    {"world-hannover-vga-600km", "hannover", "vga", {"--radius", "600"}},
};

class WorldMapGolden : public ::testing::TestWithParam<WorldGolden> {};

// Rewritten with KORVALINDE_UPDATE_GOLDEN=1, as the program's golden pictures are.
TEST_P(WorldMapGolden, MatchesTheReference) {
  const WorldGolden& c = GetParam();
  const ScratchDirectory dir("world-golden");
  for (const Station& s : kStations) {
    if (c.station == s.name) dir.Write("STATION.DAT", s.file);
  }
  std::vector<std::string> args = {kSampleAdi.string(), "--station", "STATION.DAT", "--adapter", c.adapter,
                                   "--map", "azimuthal", "--png", "map.png"};
  args.insert(args.end(), c.extra.begin(), c.extra.end());
  const LogRun run = RunLog(args, dir);
  ASSERT_EQ(run.status, 0) << run.err;

  ExpectGoldenPicture(dir / "map.png", c.name);
}

INSTANTIATE_TEST_SUITE_P(Pictures, WorldMapGolden, ::testing::ValuesIn(kWorldGoldens),
                         [](const auto& paramInfo) { return GoldenTestName(paramInfo.param.name); });

TEST(WorldMapCommand, RefusesABadRadiusOrAMapItDoesNotHave) {
  const ScratchDirectory dir("world-usage");
  dir.Write("STATION.DAT", kStations[0].file);
  struct Case {
    std::vector<std::string> args;
    std::string message;  // empty: the option parser's own
  };
  const std::string needs = "--radius needs a number of kilometres above 0 and at most 20000, not ";
  const Case cases[] = {
      {{"--radius", "600"}, "--radius is for --map azimuthal only"},
      {{"--map", "azimuthal", "--radius", "0"}, needs + "\"0\""},
      {{"--map", "azimuthal", "--radius", "-5"}, needs + "\"-5\""},
      {{"--map", "azimuthal", "--radius", "20000.5"}, needs + "\"20000.5\""},
      {{"--map", "azimuthal", "--radius", "abc"}, needs + "\"abc\""},
      {{"--map", "azimuthal", "--radius", "nan"}, needs + "\"nan\""},
      {{"--map", "azimuthal", "--radius", "inf"}, needs + "\"inf\""},
      {{"--map", "azimuthal", "--radius", ""}, needs + "\"\""},
      {{"--map", "azimuthal", "--radius", "6e2"}, needs + "\"6e2\""},
      {{"--map", "mercator"}, ""},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {kSampleAdi.string(), "--png", "map.png"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const LogRun run = RunLog(args, dir);
    EXPECT_EQ(run.status, 64) << c.args.back();
    if (!c.message.empty()) {
      EXPECT_EQ(run.err, "korvalinde-log: " + c.message + "\n");
    }
    EXPECT_FALSE(fs::exists(dir / "map.png")) << c.args.back();
  }
  // The whole Earth, said out loud, is a radius too.
  EXPECT_EQ(RunLog({kSampleAdi.string(), "--map", "azimuthal", "--radius", "20000", "--png", "map.png"}, dir).status,
            0);
}

// Every contact with a usable grid has its short and its long path, on the program's
// map or not; the long path is the rest of the circle, the bearing turned round.
TEST(WorldMapCommand, TableCarriesBothPathsInEveryFormat) {
  const ScratchDirectory dir("world-table");
  const LogRun json = RunLog({kSampleAdi.string(), "--format", "json", "--map", "azimuthal"}, dir);
  ASSERT_EQ(json.status, 0) << json.err;
  int offMap = 0;
  const nlohmann::json table = nlohmann::json::parse(json.out);
  for (const nlohmann::json& c : table["contacts"]) {
    if (c["distance_km"].is_null()) {
      EXPECT_TRUE(c["long_path_km"].is_null());
      continue;
    }
    offMap += !c["on_map"].get<bool>();
    const int km = c["distance_km"], longKm = c["long_path_km"];
    EXPECT_NEAR(km + longKm, 39999, 1) << c["call"];
    const int bearing = c["bearing_deg"], longBearing = c["long_path_bearing_deg"];
    EXPECT_EQ((bearing + 180) % 360, longBearing % 360) << c["call"];
  }
  EXPECT_GT(offMap, 0);
  const LogRun csv = RunLog({kSampleAdi.string(), "--format", "csv"}, dir);
  EXPECT_EQ(csv.out.substr(0, csv.out.find("\r\n")),
            "call,date,time,band,mode,submode,locator,grid_given,grid_used,grid_rule,longitude_w,latitude_n,"
            "latitude_deg,longitude_deg,distance_km,bearing_deg,long_path_km,long_path_bearing_deg,my_locator,points,"
            "claimed_points,note");
  const LogRun text = RunLog({kSampleAdi.string()}, dir);
  EXPECT_NE(text.out.find("  KM  DEG  LP KM  LP DEG  NOTE\n"), std::string::npos) << text.out;
}

}  // namespace
}  // namespace korvalinde::testing
