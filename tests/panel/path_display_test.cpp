// The result of one contact: the two result texts, the screen viewport put back,
// and the path line with its target ring on the map.

#include "panel/path_display.h"

#include <gtest/gtest.h>

#include <string>

#include "support/scripted_machine.h"

namespace korvalinde::testing {
namespace {

const HomeStation kHome10E523N = {"JO52AH", {10.0, 52.3}};
// Just west of Greenwich: longitudes run eastward to 360, so 0.125 degrees west is stored as
// 359.875 and not as a negative number.
const HomeStation kHomeWest = {"IO91WM", {359.875, 51.5}};
// Sets only the locator text and the position. Note the argument order: longitude comes before
// latitude.
TargetStation Target(const char* locator, double longitude, double latitude) {
  TargetStation target;
  target.locatorText = locator;
  target.position = {longitude, latitude};
  return target;
}
// The centre of the subsquare. A subsquare is 1/12 degree wide and 1/24 degree high, so half of
// each is added to its south-west corner at 8 E, 50 N.
const TargetStation kJO40AA = Target("JO40AA", 8.0 + 0.5 / 12, 50.0 + 0.5 / 24);
// Distance in kilometres, then bearing in degrees. ShowPath gets these ready-made: 287.633 is
// shown as "  288 km" and 209 as "209 Grad".
const PathResult kToJO40AA = {287.633, 209};

// Expected screen pixels for one adapter: the two result texts, both ends of the path line, and
// the bottom-right corner of the viewport left behind.
struct ProfilePathCase {
  ProfileCase profile;
  int textX, distanceY, bearingY;
  int fromX, fromY, toX, toY;
  int viewportX2, viewportY2;
};

void PrintTo(const ProfilePathCase& c, std::ostream* out) { *out << c.profile.name; }

class PathOnProfile : public ::testing::TestWithParam<ProfilePathCase> {};

TEST_P(PathOnProfile, WritesTheResultAndDrawsTheLineFromHomeToTarget) {
  const ProfilePathCase& c = GetParam();
  ScriptedMachine pc(c.profile);
  // As the locator entry leaves things: its result area as viewport, dotted
  // lines from the map grid.
  pc.graphics().SetViewPort(500, 100, 600, 160, false);
  pc.graphics().SetLineStyle(DOTTED_LINE, 0, 1);

  ShowPath(pc.graphics(), kToJO40AA, kHome10E523N, kJO40AA, pc.profile);

  // The line is expected to be solid although a dotted style was set above, so ShowPath must reset
  // the style before it draws.
  const std::vector<Event> expected = {
      TextEvent(c.textX, c.distanceY, 15, "  288 km"),
      TextEvent(c.textX, c.bearingY, 15, "209 Grad"),
      LineEvent(c.fromX, c.fromY, c.toX, c.toY, 15, SOLID_LINE),
      CircleEvent(c.toX, c.toY, 1, 15),
  };
  EXPECT_EQ(pc.log, expected);

  // The log alone does not prove where the text landed. Drawing coordinates count from the
  // viewport's corner, so with the old viewport at (500, 100) still in force a text at x 550 would
  // land at x 1050, off the screen.
  const int white = pc.graphics().GetMaxColor();
  EXPECT_EQ(CompareText(pc.graphics(), c.textX, c.distanceY, "  288 km", white), "");
  EXPECT_EQ(CompareText(pc.graphics(), c.textX, c.bearingY, "209 Grad", white), "");
  EXPECT_EQ(pc.graphics().GetPixel(c.fromX, c.fromY), white);

  // The question that follows is placed in screen pixels, in the design
  // rectangle's viewport.
  pc.log.clear();
  // Two probes for the viewport now in force: the text shows that (0, 0) is usable as the origin,
  // and the clear event records the rectangle itself.
  pc.graphics().OutTextXY(0, 0, "Q");
  pc.graphics().ClearViewPort();
  EXPECT_EQ(pc.log,
            (std::vector<Event>{TextEvent(0, 0, 15, "Q"), ClearEvent(0, 0, c.viewportX2, c.viewportY2)}));
}

// Text positions and viewport corners are cut to whole pixels: on the Hercules 550 * 1.125 =
// 618.75 gives 618, and 199 * 1.74 = 346.26 gives 346. The home end of the line is rounded
// instead, so on VGA it starts at y 168.
INSTANTIATE_TEST_SUITE_P(Profiles, PathOnProfile,
                         ::testing::Values(ProfilePathCase{kCga, 550, 112, 122, 150, 93, 136, 103, 639, 199},
                                           ProfilePathCase{kVga, 550, 196, 213, 150, 168, 136, 186, 639, 348},
                                           ProfilePathCase{kHerc, 618, 194, 212, 171, 168, 155, 186, 718,
                                                           346}),
                         [](const auto& p) { return std::string(p.param.profile.name); });

TEST(ShowPath, LeavesWhiteSolidLinesForTheQuestion) {
  ScriptedMachine pc(kVga);
  // Black and dotted are the opposite of what is checked afterwards, so the test passes only if
  // ShowPath sets both the colour and the line style.
  pc.graphics().SetColor(0);
  pc.graphics().SetLineStyle(DOTTED_LINE, 0, 1);
  ShowPath(pc.graphics(), kToJO40AA, kHome10E523N, kJO40AA, pc.profile);
  EXPECT_EQ(pc.graphics().GetColor(), 15);
  pc.log.clear();
  pc.graphics().Line(0, 0, 10, 0);
  EXPECT_EQ(pc.log, std::vector<Event>{LineEvent(0, 0, 10, 0, 15, SOLID_LINE)});
}

// One contact on the VGA profile. The path result is given apart from the two positions, so a case
// can pair any distance with any line.
struct ResultCase {
  const char* name;
  HomeStation home;
  TargetStation target;
  PathResult path;
  // The distance is right-aligned in five places and the bearing in three, so shorter numbers
  // carry leading blanks: 3.153 gives "    3 km" and 64 gives " 64 Grad".
  std::string distanceText, bearingText;
  int fromX, fromY, toX, toY;
};

void PrintTo(const ResultCase& c, std::ostream* out) { *out << c.name; }

class PathResults : public ::testing::TestWithParam<ResultCase> {};

TEST_P(PathResults, ShowsRoundedDistanceAndBearing) {
  const ResultCase& c = GetParam();
  ScriptedMachine pc(kVga);
  ShowPath(pc.graphics(), c.path, c.home, c.target, pc.profile);
  // The same four events are expected even when both ends fall on one pixel, as for the own
  // subsquare at (150, 168): a line of no length and its ring are still drawn.
  const std::vector<Event> expected = {
      TextEvent(550, 196, 15, c.distanceText),
      TextEvent(550, 213, 15, c.bearingText),
      LineEvent(c.fromX, c.fromY, c.toX, c.toY, 15, SOLID_LINE),
      CircleEvent(c.toX, c.toY, 1, 15),
  };
  EXPECT_EQ(pc.log, expected);
}

// The home pixel rounds, so a station west of Greenwich starts at (79, 174); the
// own subsquare is a few kilometres away.
INSTANTIATE_TEST_SUITE_P(
    Cases, PathResults,
    ::testing::Values(
        ResultCase{"StraightNorth",
                   kHomeWest,
                   Target("IO94WM", 359.875, 54.0 + 12.5 / 24),
                   {335.638, 360},
                   "  336 km",
                   "360 Grad",
                   79,
                   174,
                   79,
                   150},
        ResultCase{"OwnSubsquare",
                   kHome10E523N,
                   Target("JO52AH", 10.0 + 0.5 / 12, 52.0 + 7.5 / 24),
                   {3.153, 64},
                   "    3 km",
                   " 64 Grad",
                   150,
                   168,
                   150,
                   168},
        ResultCase{"BelowHalfAKilometre",
                   kHome10E523N,
                   kJO40AA,
                   {0.49, 0},
                   "    0 km",
                   "  0 Grad",
                   150,
                   168,
                   136,
                   186},
        ResultCase{
            "HalfRoundsUp", kHome10E523N, kJO40AA, {287.5, 209}, "  288 km", "209 Grad", 150, 168, 136, 186},
        ResultCase{"HalfAGreatCircle",
                   kHome10E523N,
                   kJO40AA,
                   {19999.4, 180},
                   "19999 km",
                   "180 Grad",
                   150,
                   168,
                   136,
                   186}),
    [](const auto& p) { return std::string(p.param.name); });

// Each contact adds its line; nothing of the earlier one is taken away.
TEST(ShowPath, EarlierPathsStayOnTheMap) {
  ScriptedMachine pc(kVga);
  // This target lies east of home and the first one south-west, so the second line cannot cover
  // the pixels checked below.
  const TargetStation north = Target("JO62AA", 12.0 + 0.5 / 12, 52.0 + 0.5 / 24);
  ShowPath(pc.graphics(), kToJO40AA, kHome10E523N, kJO40AA, pc.profile);
  ShowPath(pc.graphics(), {140, 80}, kHome10E523N, north, pc.profile);
  // Both lines start at the home pixel, so that pixel would prove nothing. The far end and the
  // middle of the first line are checked instead.
  EXPECT_TRUE(pc.Of(Event::kClear).empty());
  EXPECT_EQ(pc.graphics().GetPixel(136, 186), pc.graphics().GetMaxColor());
  EXPECT_EQ(pc.graphics().GetPixel(143, 177), pc.graphics().GetMaxColor());  // middle of the first line
}

}  // namespace
}  // namespace korvalinde::testing
