// The own station from a log's MY_ fields, the locations they are written in, and
// the table in its three forms.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "log/contact.h"
#include "log/log_reader.h"
#include "log/log_table.h"

namespace korvalinde {
namespace {

// The way from a record's location fields to a position, a locator and a printed table is checked
// here on short ADIF texts. StationOf feeds the records to a LogStation, while TableOf turns them
// into contacts, has ComputePaths measure them from a fixed home and then prints them with
// WriteTable. Longitudes come in three forms: ReadAdifLocation gives west as negative, a station's
// position counts eastward from 0 to 360, and the table's W figures count westward from 0 to 360.
TEST(AdifLocationTest, ReadsXdddMmMmmAndNothingElse) {
  struct Case {
    std::string text;
    std::optional<double> degrees;
  };
  // Degrees take three digits and minutes two with three decimals, so "S033 30.000" is -(33 +
  // 30/60) = -33.5. Spaces around the text and a small letter are accepted. The limit itself is
  // allowed, a thousandth of a minute beyond it is not, and minutes stop short of 60.
  const Case cases[] = {
      {"N052 18.000", 52.3},      {"n052 18.000", 52.3},     {"S033 30.000", -33.5},
      {"N090 00.000", 90.0},      {" N000 00.600 ", 0.01},   {"N090 00.001", std::nullopt},
      {"N052 60.000", std::nullopt}, {"N52 18.000", std::nullopt}, {"N052 18.0", std::nullopt},
      {"N052 18", std::nullopt},  {"E052 18.000", std::nullopt}, {"52.3", std::nullopt},
      {"", std::nullopt},         {"N052 18.000x", std::nullopt},
  };
  for (const Case& c : cases) {
    const std::optional<double> read = ReadAdifLocation(c.text, 'N', 'S', 90);
    // This has to stop the test on a mismatch, because the comparison below dereferences both
    // optionals.
    ASSERT_EQ(read.has_value(), c.degrees.has_value()) << c.text;
    if (read) {
      EXPECT_NEAR(*read, *c.degrees, 1e-12) << c.text;
    }
  }
  EXPECT_NEAR(*ReadAdifLocation("W179 59.999", 'E', 'W', 180), -(179 + 59.999 / 60), 1e-12);
  EXPECT_FALSE(ReadAdifLocation("E180 00.001", 'E', 'W', 180));
}

TEST(PositionToLocatorTest, NamesTheSubsquareAPositionLiesIn) {
  // Counted from 180 W and 90 S this is 190 and 142.3 degrees. 190 is 9 fields of 20 (J) and 5
  // squares of 2 with nothing left (A); 142.3 is 14 fields of 10 (O), 2 squares, and 0.3 * 24 =
  // 7.2 (H).
  EXPECT_EQ(PositionToLocator({10, 52.3}), "JO52AH");
  EXPECT_EQ(PositionToLocator({359.791666, 51.479166}), "IO91VL");
  EXPECT_EQ(PositionToLocator({8.041666, 50.020833}), "JO40AA");
  // Just past 180 E the count starts again at the western edge, so the longitude gives A, 0, A and
  // not the last field.
  EXPECT_EQ(PositionToLocator({180.0001, -89.9999}), "AA00AA");
}

// Gives the records to one LogStation in log order. The reader's reason is dropped, so callers
// judge by station() and problem() alone.
LogStation StationOf(const std::string& adi) {
  std::string reason;
  LogStation station;
  for (const LogRecord& record : ReadLogText(adi, reason)) station.Take(record);
  return station;
}

TEST(LogStationTest, TakesTheOwnStationTheRecordsAgreeOn) {
  const std::string latLon = "<MY_LAT:11>N052 18.000<MY_LON:11>W000 07.500";
  // Record B names no own place, which is no disagreement: the station comes from A and C.
  const LogStation both = StationOf("<CALL:1>A" + latLon + "<EOR><CALL:1>B<EOR><CALL:1>C" + latLon + "<EOR>");
  ASSERT_TRUE(both.station());
  EXPECT_EQ(both.problem(), "");
  // 7.5 minutes west are 0.125 degrees, and 360 - 0.125 = 359.875.
  EXPECT_NEAR(both.station()->position.longitude, 359.875, 1e-12);
  EXPECT_NEAR(both.station()->position.latitude, 52.3, 1e-12);
  EXPECT_EQ(both.station()->locatorText, "IO92WH");

  // MY_LAT and MY_LON are finer than MY_GRIDSQUARE, whose text is shown.
  const LogStation gridToo = StationOf("<CALL:1>A<MY_GRIDSQUARE:6>io92wh" + latLon + "<EOR>");
  EXPECT_EQ(gridToo.station()->locatorText, "IO92WH");
  // The middle of subsquare WH lies at 52.3125 N, so 52.3 can only have come from MY_LAT.
  EXPECT_NEAR(gridToo.station()->position.latitude, 52.3, 1e-12);

  const LogStation grid = StationOf("<CALL:1>A<MY_GRIDSQUARE:4>JO40<EOR>");
  // Four characters are completed with LL, and the position is the middle of that subsquare:
  // square 4 of field J begins at 8 E, and L adds 11.5 twelfths of a degree.
  EXPECT_EQ(grid.station()->locatorText, "JO40LL");
  EXPECT_NEAR(grid.station()->position.longitude, 8 + 11.5 / 12, 1e-12);

  // GRIDSQUARE is the other station's place and must not stand in for the own one.
  EXPECT_FALSE(StationOf("<CALL:1>A<GRIDSQUARE:6>JO40AA<EOR>").station());
}

TEST(LogStationTest, SaysWhereTheRecordsDisagreeOrAnOwnPositionIsUnreadable) {
  // A disagreement names the first record that gave a place and the one that differs, passing over
  // records without one. In the second case 10 E, 52.3 N lies inside JO52AH, yet a locator and a
  // finer position still count as different.
  const std::pair<std::string, std::string> cases[] = {
      {"<CALL:1>A<MY_GRIDSQUARE:6>JO52AH<EOR><CALL:1>B<EOR><CALL:1>C<MY_GRIDSQUARE:6>JO40AA<EOR>",
       "records 1 and 3 disagree on the own station (MY_GRIDSQUARE JO52AH; MY_GRIDSQUARE JO40AA)"},
      {"<CALL:1>A<MY_GRIDSQUARE:6>JO52AH<EOR><CALL:1>B<MY_LAT:11>N052 18.000<MY_LON:11>E010 00.000<EOR>",
       "records 1 and 2 disagree on the own station (MY_GRIDSQUARE JO52AH; MY_LAT N052 18.000 MY_LON E010 "
       "00.000)"},
      {"<CALL:1>A<MY_LAT:3>N52<MY_LON:11>E010 00.000<EOR>",
       "record 1: MY_LAT \"N52\" is not of the form XDDD MM.MMM"},
      {"<CALL:1>A<MY_LAT:11>N052 18.000<EOR>", "record 1: MY_LAT without MY_LON"},
      {"<CALL:1>A<MY_GRIDSQUARE:2>JO<EOR>", "record 1: MY_GRIDSQUARE \"JO\" is a field only, too coarse"},
  };
  for (const auto& [adi, problem] : cases) EXPECT_EQ(StationOf(adi).problem(), problem) << adi;
}

// Reads, converts, measures and prints in one go. The paths must be computed before WriteTable,
// which prints the figures stored in the contacts.
std::string TableOf(const std::string& adi, TableFormat format) {
  std::string reason;
  std::vector<LogContact> contacts;
  for (const LogRecord& record : ReadLogText(adi, reason)) contacts.push_back(ContactFromRecord(record));
  // Locator text and position are set side by side here, so the table tests do not depend on
  // LogStation.
  const HomeStation home{"JO52AH", {10, 52.3}};
  ComputePaths(contacts, home);
  std::ostringstream out;
  WriteTable(out, format, home, contacts);
  return out.str();
}

// JO40AA from 10 E, 52.3 N: 351.96 W, 50.02 N, 288 km, 209 degrees.
const std::string kTableLog =
    "<CALL:6>DL0QXA<QSO_DATE:8>20260103<TIME_ON:4>1200<BAND:3>20M<MODE:3>SSB<GRIDSQUARE:6>jo40aa<EOR>"
    "<CALL:9>=1+2,\"x\"\x1b<GRIDSQUARE:2>JO<EOR>"
    "<CALL:1>B<GRIDSQUARE:6>FN42LI<EOR>";

TEST(LogTableTest, TextShowsTheProgramsTextsAndEveryReason) {
  // The long path is the rest of the circle in the opposite direction: 288 km at 209 degrees
  // leaves 39711 km at 209 - 180 = 29. Totals are summed before rounding, which is why 288 and
  // 5876 give 6163. A contact off the map still counts for kilometres, squares and ODX, while "JO"
  // alone adds neither a square nor a field.
  EXPECT_EQ(TableOf(kTableLog, TableFormat::kText),
            "Own station JO52AH  350.00 W   52.30 N\n\n"
            "CALL        DATE      TIME    BAND   MODE   LOCATOR  LONGITUDE  LATITUDE     KM  DEG  LP KM  LP DEG  NOTE\n"
            "DL0QXA      20260103  1200    20M    SSB    JO40AA    351.96 W   50.02 N    288  209  39711      29\n"
            "=1+2,\"x\"?                                   JO                                                       "
            "GRIDSQUARE \"JO\" is a field only, too coarse\n"
            "B                                           FN42LI     71.04 W   42.35 N   5876  294  34123     114  not on this map\n"
            "\n1 of 3 contacts on the map\n"

            "\nBAND      QSOS  ON MAP  TOTAL KM  SQUARES  FIELDS  ODX\n"
            "20M          1       1       288        1       1  DL0QXA JO40AA 288 km\n"
            "(none)       2       0      5876        1       1  B FN42LI 5876 km\n"
            "all          3       1      6163        2       2  B FN42LI 5876 km\n");
}

// Text and csv carry valid UTF-8 as it is and show a '?' for each broken piece (a
// byte that starts nothing, or the cut start of a sequence); the text table's
// columns count characters, not bytes.
TEST(LogTableTest, TextAndCsvShowBrokenUtf8AsQuestionMarksAndAlignByCharacters) {
  // Each pair holds the bytes of the call and the text shown for them. Literals are split before
  // "ABC" and "2J" because a hex escape would swallow the hex digits that follow. A sequence cut
  // short gives one '?' for all its bytes, but the overlong, surrogate and too large forms give
  // one for each of their 2 + 3 + 4 bytes.
  const std::pair<std::string, std::string> calls[] = {
      {"D\xc3\xb6" "ABC", "D\xc3\xb6" "ABC"},              // ö
      {"\xe2\x82\xac\xf0\x9f\x93\xbb", "\xe2\x82\xac\xf0\x9f\x93\xbb"},  // € and a radio
      {"\xff\xfe", "??"},
      {"A\xc3", "A?"},                        // cut at the end
      {"\xe2\x82Z", "?Z"},                   // cut before another character
      {"\xc0\xaf\xed\xa0\x80\xf4\x90\x80\x80", "?????????"},  // overlong, surrogate, past U+10FFFF
      {"\xc2\x9b" "2J", "?2J"},              // a C1 control: the terminal's escape
      {"\x80", "?"},
  };
  for (const auto& [call, shown] : calls) {
    // The length in an ADIF tag is given in bytes here, so size() fits even where a character
    // takes several.
    const std::string adi = "<CALL:" + std::to_string(call.size()) + ">" + call + "<MODE:3>SSB<EOR>";
    const std::string csv = TableOf(adi, TableFormat::kCsv);
    // The first CR LF ends the heading line, and the row to compare starts two characters after
    // it.
    EXPECT_EQ(csv.substr(csv.find("\r\n") + 2), shown + ",,,,SSB,,,,,,,,,,,,,,JO52AH,,,no GRIDSQUARE\r\n") << call;
  }
  // Five characters and 32 spaces, or two and 35, both put the mode in column 38. Counting bytes
  // would leave the first row one space short.
  EXPECT_EQ(TableOf("<CALL:6>D\xc3\xb6" "ABC<MODE:3>SSB<EOR><CALL:2>\xff\xfe<MODE:3>SSB<EOR>", TableFormat::kText),
            "Own station JO52AH  350.00 W   52.30 N\n\n"
            "CALL        DATE      TIME    BAND   MODE   LOCATOR  LONGITUDE  LATITUDE     KM  DEG  LP KM  LP DEG  NOTE\n"
            "D\xc3\xb6" "ABC" + std::string(32, ' ') + "SSB" + std::string(61, ' ') + "no GRIDSQUARE\n"
            "??" + std::string(35, ' ') + "SSB" + std::string(61, ' ') + "no GRIDSQUARE\n"
            "\n0 of 2 contacts on the map\n"

            "\nBAND      QSOS  ON MAP  TOTAL KM  SQUARES  FIELDS  ODX\n"
            "(none)       2       0         0        0       0\n"
            "all          2       0         0        0       0\n");
}

TEST(LogTableTest, CsvQuotesAndDisarmsFormulasAndJsonCarriesTheSameFigures) {
  // A call that begins with '=' gets an apostrophe in front, so that a spreadsheet takes it as
  // text, and then the usual quoting with doubled quotes. West and east figures describe one
  // place: 360 - 351.96 = 8.04.
  EXPECT_EQ(TableOf(kTableLog, TableFormat::kCsv),
            "call,date,time,band,mode,submode,locator,grid_given,grid_used,grid_rule,longitude_w,latitude_n,"
            "latitude_deg,longitude_deg,distance_km,bearing_deg,long_path_km,long_path_bearing_deg,my_locator,points,"
            "claimed_points,note\r\n"
            "DL0QXA,2026-01-03,12:00,20M,SSB,,JO40AA,jo40aa,JO40AA,given,351.96,50.02,50.020833,8.041667,288,209,"
            "39711,29,JO52AH,,,\r\n"
            "\"'=1+2,\"\"x\"\"?\",,,,,,JO,JO,,,,,,,,,,,JO52AH,,,\"GRIDSQUARE \"\"JO\"\" is a field only, too "
            "coarse\"\r\n"
            "B,,,,,,FN42LI,FN42LI,FN42LI,given,71.04,42.35,42.354167,-71.041667,5876,294,34123,114,JO52AH,,,"
            "not on this map\r\n");

  // Parsing first makes the comparison independent of key order, spacing and whether 10 is written
  // as 10 or 10.0.
  const nlohmann::json table = nlohmann::json::parse(TableOf(kTableLog, TableFormat::kJson));
  EXPECT_EQ(table["station"], nlohmann::json::parse(R"({"locator":"JO52AH","longitude_w":350.0,"latitude_n":52.3,
      "latitude_deg":52.3,"longitude_deg":10})"));
  // The size is asserted because operator[] on a const array does not check its index.
  ASSERT_EQ(table["contacts"].size(), 3u);
  EXPECT_EQ(table["contacts"][0], nlohmann::json::parse(R"({"record":1,"call":"DL0QXA","date":"2026-01-03",
      "time":"12:00","band":"20M","mode":"SSB","submode":"","locator":"JO40AA","grid_given":"jo40aa",
      "grid_used":"JO40AA","grid_rule":"given","longitude_w":351.96,"latitude_n":50.02,"latitude_deg":50.020833,
      "longitude_deg":8.041667,"distance_km":288,"bearing_deg":209,"long_path_km":39711,"long_path_bearing_deg":29,
      "my_locator":"JO52AH","points":null,"claimed_points":"","on_map":true,"note":""})"));
  // JSON keeps the call as the log gave it: neither the apostrophe of the csv nor the '?' for the
  // control character.
  EXPECT_EQ(table["contacts"][1]["call"], "=1+2,\"x\"\x1b");
  // A figure that could not be computed is null, so a reader cannot mistake it for a distance of
  // 0.
  EXPECT_TRUE(table["contacts"][1]["distance_km"].is_null());
  EXPECT_EQ(table["contacts"][2]["on_map"], false);
  // Off the program's map the contact still has both paths.
  EXPECT_EQ(table["contacts"][2]["distance_km"], 5876);
  EXPECT_EQ(table["contacts"][2]["long_path_km"], 34123);
  EXPECT_EQ(table["contacts"][2]["long_path_bearing_deg"], 114);
  EXPECT_TRUE(table["contacts"][1]["long_path_km"].is_null());
}

// The columns other programs read: ISO dates and times as given, the grid as given
// and as used with the rule that made one of the other, VUCC_GRIDS where there is no
// GRIDSQUARE, the submode beside the mode (and in the text's mode column).
TEST(LogTableTest, ColumnsForPrograms) {
  // One record for each rule, A to G, reached below as rows 0 to 6.
  const std::string log =
      "<CALL:1>A<QSO_DATE:8>20260103<TIME_ON:6>070015<MODE:4>MFSK<SUBMODE:3>FT4<GRIDSQUARE:4>JO40<EOR>"
      "<CALL:1>B<QSO_DATE:8>20260103<TIME_ON:3>700<GRIDSQUARE:8>JO40AA12<EOR>"
      "<CALL:1>C<VUCC_GRIDS:9>JO40,JO50<EOR>"
      "<CALL:1>D<VUCC_GRIDS:19>JO40,JO50,JO41,JO51<EOR>"
      "<CALL:1>E<VUCC_GRIDS:13>JO40,JO50,JO4<EOR>"
      "<CALL:1>F<GRIDSQUARE:6>IO91WM<VUCC_GRIDS:9>JO40,JO50<EOR>"
      "<CALL:1>G<QSO_DATE:7>2026013<GRIDSQUARE:6>IO91WM<EOR>";
  const nlohmann::json table = nlohmann::json::parse(TableOf(log, TableFormat::kJson));
  const auto row = [&](int i, const char* key) { return table["contacts"][i][key]; };
  EXPECT_EQ(row(0, "date"), "2026-01-03");
  EXPECT_EQ(row(0, "time"), "07:00:15");
  EXPECT_EQ(row(0, "mode"), "MFSK");
  EXPECT_EQ(row(0, "submode"), "FT4");
  EXPECT_EQ(row(0, "grid_given"), "JO40");
  EXPECT_EQ(row(0, "grid_used"), "JO40LL");
  EXPECT_EQ(row(0, "grid_rule"), "square");
  EXPECT_EQ(row(1, "time"), "700");  // as given when it is no HHMM or HHMMSS
  // Eight characters are cut to the six of the subsquare, and the rule says so.
  EXPECT_EQ(row(1, "grid_used"), "JO40AA");
  EXPECT_EQ(row(1, "grid_rule"), "cut");
  // Two squares side by side: the middle of their common edge, 10 E 50.5 N.
  EXPECT_EQ(row(2, "grid_given"), "JO40,JO50");
  EXPECT_EQ(row(2, "grid_rule"), "vucc");
  // The point lies exactly on the edge between the squares and is named after the eastern one:
  // nothing is left of the longitude (A), and 0.5 * 24 = 12 gives M.
  EXPECT_EQ(row(2, "grid_used"), "JO50AM");
  EXPECT_EQ(row(2, "longitude_deg"), 10);
  EXPECT_EQ(row(2, "latitude_deg"), 50.5);
  // Four round a corner: the corner, 10 E 51 N.
  EXPECT_EQ(row(3, "latitude_deg"), 51);
  EXPECT_EQ(row(3, "longitude_deg"), 10);
  EXPECT_EQ(row(4, "note"), "VUCC_GRIDS \"JO40,JO50,JO4\" is no list of 2 or 4 squares");
  EXPECT_EQ(row(5, "grid_used"), "IO91WM");  // GRIDSQUARE first
  EXPECT_EQ(row(5, "longitude_deg"), -0.125);
  EXPECT_EQ(row(6, "date"), "2026013");  // as given when it is no YYYYMMDD, and why the record is not used
  EXPECT_EQ(row(6, "note"), "QSO_DATE \"2026013\" is no day (YYYYMMDD)");
  const std::string text = TableOf(log, TableFormat::kText);
  // The text table prints date and time without separators, unlike csv and JSON, and shows the
  // submode in place of MFSK. The leading line break ties the match to the start of a row.
  EXPECT_NE(text.find("\nA           20260103  070015         FT4    JO40LL"), std::string::npos) << text;
}

}  // namespace
}  // namespace korvalinde
