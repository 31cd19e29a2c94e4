// The info panel on a real emulated PC: every text at its pixel position, in
// order, with the own station's values and the home marker.

#include "panel/info_panel.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "support/scripted_machine.h"

namespace korvalinde::testing {
namespace {

// The position holds longitude first, in degrees east, then latitude. The panel prints longitude
// as degrees west, so 10.0 is expected on screen as 360 - 10 = "350.00 W".
const HomeStation kHome10E523N = {"JO52AH", {10.0, 52.3}};

// The expected strings are verbatim, spelling, dots and padding included, in the order they are
// drawn. The index pairs each label with its entry in LayoutCase::rows, so the two arrays must
// change together.
const std::array<std::string, 12> kLabels = {
    " K O R V A L I N D E", " ===================",     "VOTRE LOCATOR   : ", "COORDONNEES LONG: ",
    "COORDONNES LATI : ",   "LOC.CONTACTES   : ......", "COORDONNEES LONG: ", "COORDONNES LATI : ",
    "SVP DONNE 1 LOCATOR",  "               ",          "DIST. DU QSO    : ", "DIRECTION DE ANT: ",
};

// The expected pixels are written out as numbers and not computed with PanelX or PanelY, so an
// error in those functions cannot hide itself here.
struct LayoutCase {
  ProfileCase profile;
  int labelX;
  int valueX;
  // The y of each label, parallel to kLabels. The locator, longitude and latitude values share the
  // lines of entries 2, 3 and 4.
  std::array<int, 12> rows;
  int markerX, markerY;
};

void PrintTo(const LayoutCase& c, std::ostream* out) { *out << c.profile.name; }

class PanelLayout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(PanelLayout, DrawsTheSeventeenStepsInOrderAtTheirPixels) {
  const LayoutCase& c = GetParam();
  ScriptedMachine pc(c.profile);
  DrawInfoPanel(pc.graphics(), kHome10E523N, pc.profile);

  std::vector<Event> expected;
  for (std::size_t i = 0; i < kLabels.size(); ++i) {
    expected.push_back(TextEvent(c.labelX, c.rows[i], 15, kLabels[i]));
  }
  // After the twelve labels come five more steps, and the marker falls between the locator and the
  // two coordinates. Comparing the whole log makes a swapped, missing or additional step fail.
  expected.push_back(TextEvent(c.valueX, c.rows[2], 15, "JO52AH"));
  expected.push_back(CircleEvent(c.markerX, c.markerY, 1, 15));
  expected.push_back(TextEvent(c.valueX, c.rows[3], 15, "350.00 W"));
  expected.push_back(TextEvent(c.valueX, c.rows[4], 15, " 52.30 N"));
  EXPECT_EQ(pc.log, expected);

  // The texts stand on the screen as the font draws them.
  const int white = pc.graphics().GetMaxColor();
  for (const Event& e : pc.Of(Event::kText)) {
    EXPECT_EQ(CompareText(pc.graphics(), e.x1, e.y1, e.text, white), "");
  }
  // Which pixels a circle of radius 1 lights is left open: one lit pixel in the 3x3 block around
  // the centre is enough.
  int lit = 0;
  for (int dy = -1; dy <= 1; ++dy) {
    for (int dx = -1; dx <= 1; ++dx) lit += pc.graphics().GetPixel(c.markerX + dx, c.markerY + dy) == white;
  }
  EXPECT_GT(lit, 0) << "no ring around the home marker";
}

// The VGA rows are the CGA rows times 1.75, cut to whole pixels: 92 gives 161, and 102 gives
// 178.5, so 178. On the Hercules, x grows by 1.125: 557 gives 626.6, so 626.
INSTANTIATE_TEST_SUITE_P(
    Profiles, PanelLayout,
    ::testing::Values(
        LayoutCase{kCga, 405, 557, {8, 16, 32, 40, 48, 64, 72, 80, 92, 102, 112, 122}, 150, 93},
        LayoutCase{kVga, 405, 557, {14, 28, 56, 70, 84, 112, 126, 140, 161, 178, 196, 213}, 150, 167},
        LayoutCase{kHerc, 455, 626, {13, 27, 55, 69, 83, 111, 125, 139, 160, 177, 194, 212}, 171, 167}),
    [](const auto& p) { return std::string(p.param.profile.name); });

struct StationCase {
  const char* name;
  HomeStation home;
  std::string longitudeText;
  std::string latitudeText;
  int markerX, markerY;
};

void PrintTo(const StationCase& c, std::ostream* out) { *out << c.name; }

class OwnStation : public ::testing::TestWithParam<StationCase> {};

// The marker truncates: at 10 E, 52.3 N it sits at y 167 where the path line
// (rounded) starts at 168.
TEST_P(OwnStation, ShowsItsValuesAndMarksItOnTheMap) {
  const StationCase& c = GetParam();
  ScriptedMachine pc(kVga);
  DrawInfoPanel(pc.graphics(), c.home, pc.profile);
  const auto texts = pc.Of(Event::kText);
  // Twelve labels and three values. This has to be an ASSERT, because the lines below index up to
  // 14.
  ASSERT_EQ(texts.size(), 15u);
  EXPECT_EQ(texts[12], TextEvent(557, 56, 15, c.home.locatorText));
  EXPECT_EQ(texts[13], TextEvent(557, 70, 15, c.longitudeText));
  EXPECT_EQ(texts[14], TextEvent(557, 84, 15, c.latitudeText));
  EXPECT_EQ(pc.Of(Event::kCircle), std::vector<Event>{CircleEvent(c.markerX, c.markerY, 1, 15)});
}

// At 7 pixels per degree, 10 E lies 70 pixels right of the station stored as 360.0: 150 against
// 80. That station prints 0.00, not 360.00. The southern marker at y 854 is far below the 350
// lines of the screen, but its circle is still expected in the log.
INSTANTIATE_TEST_SUITE_P(
    Stations, OwnStation,
    ::testing::Values(StationCase{"At10E", kHome10E523N, "350.00 W", " 52.30 N", 150, 167},
                      StationCase{
                          "WestOfGreenwich", {"io91wm", {359.875, 51.5}}, "  0.13 W", " 51.50 N", 79, 174},
                      StationCase{"StoredAs360", {"JO01AM", {360.0, 51.5}}, "  0.00 W", " 51.50 N", 80, 174},
                      StationCase{"Southern", {"", {10.0, -33.5}}, "350.00 W", "-33.50 N", 150, 854}),
    [](const auto& p) { return std::string(p.param.name); });

// Every turn draws the panel over what is there, in the colour left in force.
TEST(InfoPanel, DrawsInTheCurrentColourWithSolidLinesAndErasesNothing) {
  // Colour 9 replaces the machine's initial 15, and the dotted style is set on purpose, so the
  // test can tell what the panel inherits from what it sets itself.
  ScriptedMachine pc(kVga);
  pc.graphics().SetColor(9);
  pc.graphics().Line(600, 5, 610, 5);
  pc.graphics().SetLineStyle(DOTTED_LINE, 0, 1);
  DrawInfoPanel(pc.graphics(), kHome10E523N, pc.profile);
  DrawInfoPanel(pc.graphics(), kHome10E523N, pc.profile);
  EXPECT_TRUE(pc.Of(Event::kClear).empty());
  // The style in force cannot be seen in the panel's own events, since circles are recorded
  // without one. This extra line brings it into the log.
  pc.graphics().Line(0, 0, 1, 0);
  EXPECT_EQ(pc.log.back().style, SOLID_LINE) << "the marker is drawn with solid lines";
  for (const Event& e : pc.log) {
    if (e.kind == Event::kText || e.kind == Event::kCircle) {
      EXPECT_EQ(e.color, 9) << e;
    }
  }
  // The line drawn before the panel lies above the first label, which starts at y 14, and must
  // survive both passes.
  EXPECT_EQ(pc.graphics().GetPixel(605, 5), 9);
  EXPECT_EQ(CompareText(pc.graphics(), 405, 14, " K O R V A L I N D E", 9), "");
}

// The Hercules factors give fractions on both sides of one half, so cutting, rounding and rounding
// up can be told apart: 405 must give 455 or 456 depending on the function, while 403 gives 453
// even when rounded.
TEST(PanelCoord, TruncatesBothAndRoundsXWhereAsked) {
  const DisplayProfile herc = kHerc.profile;
  EXPECT_EQ(PanelX(405, herc), 455);  // 455.625
  EXPECT_EQ(PanelXRounded(405, herc), 456);
  EXPECT_EQ(PanelXRounded(403, herc), 453);   // 453.375
  EXPECT_EQ(PanelY(60, herc), 104);           // 104.4
  EXPECT_EQ(PanelY(156, herc), 271);          // 271.44
  EXPECT_EQ(PanelY(199, kVga.profile), 348);  // 348.25
}

}  // namespace
}  // namespace korvalinde::testing
