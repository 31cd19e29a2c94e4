// Statistics and contest points on a log made so that every figure can be worked out
// by hand, and on the sample contest log against the claims its writer computed.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "locator/locator_entry.h"
#include "log/contact.h"
#include "log/log_reader.h"
#include "log/log_stats.h"
#include "log/log_table.h"

namespace korvalinde {
namespace {

LogContacts ContactsOf(const std::string& text) {
  std::string reason;
  LogContacts log;
  for (const LogRecord& record : ReadLogText(text, reason)) log.Take(record);
  EXPECT_EQ(reason, "");
  EXPECT_TRUE(log.station.station());
  ComputePaths(log.contacts, log.station.station().value_or(HomeStation{}));
  ScorePoints(log.contacts);
  return log;
}

std::string Record(const std::string& call, const std::string& band, const std::string& grid) {
  return "<CALL:" + std::to_string(call.size()) + ">" + call + "<BAND:" + std::to_string(band.size()) + ">" + band +
         "<GRIDSQUARE:" + std::to_string(grid.size()) + ">" + grid + "<MY_GRIDSQUARE:6>JO50AA<EOR>\n";
}

// From JO50AA every contact lies on the same meridian, whole subsquares north or
// south: the distance is the program's radius times the latitude difference (6366 km
// x 0.017453292 a degree, 111.1077 km), the points 111.2 km a degree begun (a degree
// scores 112, two 223, three 334, 1/24 degree 5, nothing 1).
const std::string kHandLog = Record("A", "2m", "JO51AA") + Record("B", "2M", "JO52AA") +
                             Record("C", "70cm", "JO53AA") + Record("D", "70cm", "JN59AA") +
                             Record("E", "2m", "JO50AB") + Record("F", "2m", "JO50AA") + Record("H", "2m", "JO");

TEST(IaruPointsTest, OneAKilometreBegun) {
  const auto centre = [](const std::string& locator) { return TargetFromText(locator).position; };
  EXPECT_EQ(IaruPoints(centre("JO50AA"), centre("JO50AA")), 1);
  EXPECT_EQ(IaruPoints(centre("JO50AA"), centre("JO51AA")), 112);
  EXPECT_EQ(IaruPoints(centre("JO50AA"), centre("JO53AA")), 334);
  EXPECT_EQ(IaruPoints(centre("JO50AA"), centre("JO50AB")), 5);
  // 43.17 km, the worked example of the Danish VHF contest rules.
  EXPECT_EQ(IaruPoints(centre("JO55WW"), centre("JO65FR")), 44);
  // West longitudes held as 360 - W: the same difference as -1 to +1 degree.
  EXPECT_EQ(IaruPoints({359, 0}, {1, 0}), IaruPoints({0, 0}, {2, 0}));
}

TEST(LogStatsTest, FiguresOfTheHandMadeLog) {
  const LogContacts log = ContactsOf(kHandLog);
  const LogStats stats = ComputeStats(log.contacts, true);
  ASSERT_EQ(stats.bands.size(), 2u);
  const BandStats& twoMetres = stats.bands[0];
  EXPECT_EQ(twoMetres.band, "2m");  // 2M is the same band
  EXPECT_EQ(twoMetres.qsos, 5u);
  EXPECT_EQ(twoMetres.onMap, 4u);
  EXPECT_NEAR(twoMetres.totalKm, 111.107657 * (1 + 2 + 1.0 / 24), 0.001);
  EXPECT_EQ(twoMetres.squares, 3u);  // JO51, JO52, JO50
  EXPECT_EQ(twoMetres.fields, 1u);
  EXPECT_EQ(twoMetres.points, 112u + 223 + 5 + 1);
  ASSERT_TRUE(twoMetres.odx);
  EXPECT_EQ(twoMetres.odx->call + " " + twoMetres.odx->locator, "B JO52AA");

  const BandStats& seventy = stats.bands[1];
  EXPECT_EQ(seventy.qsos, 2u);
  EXPECT_NEAR(seventy.totalKm, 111.107657 * 4, 0.001);
  EXPECT_EQ(seventy.squares, 2u);  // JO53, JN59
  EXPECT_EQ(seventy.fields, 2u);
  EXPECT_EQ(seventy.points, 334u + 112);

  EXPECT_EQ(stats.all.qsos, 7u);
  EXPECT_EQ(stats.all.onMap, 6u);
  EXPECT_EQ(stats.all.squares, 5u);
  EXPECT_EQ(stats.all.fields, 2u);
  EXPECT_EQ(stats.all.points, 341u + 446);
  EXPECT_EQ(stats.all.odx->call, "C");

  std::ostringstream text, csv;
  WriteStatsText(text, stats);
  EXPECT_EQ(text.str(),
            "\nBAND      QSOS  ON MAP  TOTAL KM  SQUARES  FIELDS   POINTS  ODX\n"
            "2m           5       4       338        3       1      341  B JO52AA 222 km\n"
            "70cm         2       2       444        2       2      446  C JO53AA 333 km\n"
            "all          7       6       782        5       2      787  C JO53AA 333 km\n");
  WriteStatsCsv(csv, stats);
  EXPECT_EQ(csv.str(),
            "band,qsos,on_map,odx_call,odx_locator,odx_km,total_km,squares,fields,points\r\n"
            "all,7,6,C,JO53AA,333,782,5,2,787\r\n"
            "2m,5,4,B,JO52AA,222,338,3,1,341\r\n"
            "70cm,2,2,C,JO53AA,333,444,2,2,446\r\n");
  EXPECT_EQ(nlohmann::json::parse(StatsJsonText(stats)), nlohmann::json::parse(R"({
      "qsos":7,"on_map":6,"odx":{"call":"C","locator":"JO53AA","distance_km":333},"total_km":782,
      "squares":5,"fields":2,"points":787,"bands":[
      {"band":"2m","qsos":5,"on_map":4,"odx":{"call":"B","locator":"JO52AA","distance_km":222},"total_km":338,
       "squares":3,"fields":1,"points":341},
      {"band":"70cm","qsos":2,"on_map":2,"odx":{"call":"C","locator":"JO53AA","distance_km":333},"total_km":444,
       "squares":2,"fields":2,"points":446}]})"));
  // Without points asked for, the column and the figure are left out.
  EXPECT_EQ(nlohmann::json::parse(StatsJsonText(ComputeStats(log.contacts, false)))["points"], nullptr);
}

// A duplicate is counted as a QSO and its square, but scores nothing and adds no km;
// a claim other than the rule's is told in the note.
TEST(LogStatsTest, DuplicatesAndClaims) {
  const LogContacts log = ContactsOf(
      "[REG1TEST;1]\nPWWLo=JO50AA\nPBand=144 MHz\n[QSORecords;3]\n"
      "240302;1412;A;1;;;;;;JO51AA;112;;;;\n240302;1413;A;1;;;;;;JO51AA;112;;;;D\n"
      "240302;1414;B;1;;;;;;JO52AA;0230;;;;\n");
  ASSERT_EQ(log.contacts.size(), 3u);
  EXPECT_EQ(log.contacts[0].points, 112);
  EXPECT_EQ(log.contacts[0].note, "");
  EXPECT_EQ(log.contacts[1].points, 0);
  EXPECT_EQ(log.contacts[1].note, "claims 112 points, the rule gives 0 (a duplicate)");
  EXPECT_EQ(log.contacts[2].note, "claims 0230 points, the rule gives 223");
  const LogStats stats = ComputeStats(log.contacts, true);
  EXPECT_EQ(stats.all.qsos, 3u);
  EXPECT_EQ(stats.all.points, 112u + 223);
  EXPECT_NEAR(stats.all.totalKm, 111.107657 * 3, 0.001);
  EXPECT_EQ(stats.all.squares, 2u);
}

// A contact on the edge or the corner of squares is worked in each of them: two and
// four squares in two fields, written in any case and with blanks.
TEST(LogStatsTest, VuccGridsCountEachOfTheirSquares) {
  const LogContacts log = ContactsOf(
      "<CALL:1>A<VUCC_GRIDS:10>jn18, JN19<MY_GRIDSQUARE:6>JO50AA<EOR>\n"
      "<CALL:1>B<VUCC_GRIDS:19>JO40,JO50,JN49,JN59<MY_GRIDSQUARE:6>JO50AA<EOR>\n");
  ASSERT_EQ(log.contacts.size(), 2u);
  const LogStats stats = ComputeStats(log.contacts, false);
  EXPECT_EQ(stats.all.squares, 6u);
  EXPECT_EQ(stats.all.fields, 2u);
}

// A station given by its exact position scores from its subsquare's centre, as the
// rule measures locator to locator: from the corner of JO50AA to a contact in JO50AA
// is 3.7 km, but the same locator scores 1.
TEST(LogStatsTest, AnExactOwnPositionScoresFromItsLocator) {
  std::string reason;
  std::vector<LogContact> contacts;
  for (const LogRecord& record : ReadLogText("<CALL:1>A<GRIDSQUARE:6>JO50AA<MY_LAT:11>N050 00.000"
                                             "<MY_LON:11>E010 00.000<EOR>\n",
                                             reason)) {
    contacts.push_back(ContactFromRecord(record));
  }
  ASSERT_EQ(contacts.size(), 1u);
  ComputePaths(contacts, HomeStation{}, true);
  ScorePoints(contacts);
  EXPECT_EQ(contacts[0].fromLocator, "JO50AA");
  EXPECT_NEAR(contacts[0].path.distanceKm, 3.7, 0.1);
  EXPECT_EQ(contacts[0].points, 1);
}

// The sample's claims were worked out apart from this program, with the same rule; one
// claim is 10 points too high on purpose.
TEST(LogStatsTest, TheSampleContestLogScoresWhatItClaimsButOne) {
  std::ifstream file(std::filesystem::path(KORVALINDE_SOURCE_DIR) / "examples" / "sample-contest.edi",
                     std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  const LogContacts log = ContactsOf(text);
  std::uint64_t claimed = 0;
  std::vector<std::string> differing;
  for (const LogContact& contact : log.contacts) {
    if (!contact.hasPosition || contact.duplicate) continue;
    claimed += std::stoul(contact.claimedPoints);
    if (std::to_string(contact.points) != contact.claimedPoints) differing.push_back(contact.call + ": " + contact.note);
  }
  EXPECT_EQ(differing, std::vector<std::string>{"DL5QXO: claims 526 points, the rule gives 516"});
  const LogStats stats = ComputeStats(log.contacts, true);
  EXPECT_EQ(stats.all.points + 10, claimed);
  EXPECT_EQ(stats.all.qsos, 28u);
  EXPECT_EQ(stats.all.onMap, 27u);
  EXPECT_EQ(stats.all.odx->call, "G0QXQ");
  EXPECT_EQ(stats.all.fields, 2u);
  ASSERT_EQ(stats.bands.size(), 1u);
  EXPECT_EQ(stats.bands[0].band, "2m");
}

}  // namespace
}  // namespace korvalinde
