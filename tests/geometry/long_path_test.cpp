/*
 * Checks that locators of two to ten characters give the centre of their box, and that the long
 * path is the rest of the great circle with its bearing turned round. Locator text becomes a
 * GeoPoint through LocatorCentre; PathPairTo and ComputePathPair turn positions into a short and a
 * long PathResult, and PathPairToLocator joins both steps. Expected values are either written out
 * by hand or taken from LocatorToPosition, ComputePath and ComputePathSteps, often with exact
 * equality. The tests share nothing but a constant home position, so they can run in any order.
 */
#include "geometry/long_path.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>
#include <random>
#include <string>

#include "geometry/path.h"
#include "locator/locator_to_position.h"

namespace korvalinde {
namespace {

constexpr GeoPoint kHannover{10, 52.3};

TEST(LocatorCentre, EachLengthNamesTheCentreOfItsBox) {
  struct Case {
    const char* locator;
    double longitude;
    double latitude;
  };
  // Each expected value is the box's corner plus half a box. For JO52AH, J has index 9: 9 x 20 -
  // 180 = 0, the digit 5 adds 5 x 2 = 10, and A adds half a subsquare, 0.5 / 12. O has index 14:
  // 14 x 10 - 90 = 50, the digit 2 makes 52, and H, index 7, adds 7.5 / 24.
  const Case cases[] = {
      {"JO", 10, 55},                                        // field: 20 x 10 degrees
      {"jo52", 11, 52.5},                                    // square: 2 x 1
      {"JO52AH", 10 + 0.5 / 12, 52 + 7.5 / 24},              // subsquare
      {"JO52AH37", 10 + 3.5 / 120, 52 + 7.0 / 24 + 7.5 / 240},  // extended square
      {"JO52ah37kx", 10 + 3.0 / 120 + 10.5 / 2880, 52 + 7.0 / 24 + 7.0 / 240 + 23.5 / 5760},
      {"FN42", 360 - 72 + 1, 42.5},                          // West longitudes as 360 - W
      {"AA", 190, -85},
      {"RR99XX99XX", 180 - 0.5 / 2880, 90 - 0.5 / 5760},
  };
  for (const Case& c : cases) {
    const auto centre = LocatorCentre(c.locator);
    ASSERT_TRUE(centre) << c.locator;
    // The expected sums may add their terms in another order than the code, so the last bits are
    // left open here. The next test demands them for six characters.
    EXPECT_NEAR(centre->longitude, c.longitude, 1e-12) << c.locator;
    EXPECT_NEAR(centre->latitude, c.latitude, 1e-12) << c.locator;
  }
}

TEST(LocatorCentre, SixCharactersGiveTheProgramsPositionBitForBit) {
  std::mt19937 random(19);
  // The limits are those of a valid locator: A to R for the field, 0 to 9 for the square, A to X
  // for the subsquare.
  std::uniform_int_distribution<int> field(0, 17), digit(0, 9), sub(0, 23);
  for (int i = 0; i < 20000; ++i) {
    const std::array<char, 6> locator = {
        static_cast<char>('A' + field(random)), static_cast<char>('A' + field(random)),
        static_cast<char>('0' + digit(random)), static_cast<char>('0' + digit(random)),
        static_cast<char>('A' + sub(random)),   static_cast<char>('A' + sub(random))};
    const GeoPoint program = LocatorToPosition(locator);
    const auto centre = LocatorCentre(std::string(locator.begin(), locator.end()));
    ASSERT_TRUE(centre);
    // Equality is meant literally: a centre off by one bit could tip a bearing over a half and
    // change the whole degree shown.
    ASSERT_EQ(centre->longitude, program.longitude) << std::string(locator.begin(), locator.end());
    ASSERT_EQ(centre->latitude, program.latitude) << std::string(locator.begin(), locator.end());
  }
}

TEST(LocatorCentre, NamesNothingForAnyOtherText) {
  // The list covers the empty text, odd lengths, twelve characters, field letters past R, letters
  // and digits in each other's place, subsquare letters past X, and spaces, which are not trimmed
  // away.
  for (const char* text : {"", "J", "JO5", "JO52AH3", "JO52AH37KX00", "SO52", "JS52", "JO5A", "JOA2", "JO52YA",
                           "JO52AY", "JO52AH3A", "JO52AH37YA", "JO52 H", " JO52"}) {
    EXPECT_FALSE(LocatorCentre(text)) << '"' << text << '"';
  }
}

TEST(PathPair, ShortPathIsTheProgramsAndTheLongPathTheRestOfTheCircle) {
  std::mt19937 random(22);
  std::uniform_real_distribution<double> lon(0, 360), lat(-89.9, 89.9);
  // One object serves all targets while ComputePath starts afresh from the home each time, so the
  // equalities below also show that reuse changes no bit.
  const PathFromHome home(kHannover);
  for (int i = 0; i < 20000; ++i) {
    const GeoPoint target{lon(random), lat(random)};
    const PathPair pair = PathPairTo(home, target);
    const PathResult program = ComputePath(kHannover, target);
    ASSERT_EQ(pair.shortPath.distanceKm, program.distanceKm);
    ASSERT_EQ(pair.shortPath.bearingDeg, program.bearingDeg);
    ASSERT_NEAR(pair.shortPath.distanceKm + pair.longPath.distanceKm, 2 * std::numbers::pi * 6366, 1e-9);
    // Turned round from the unrounded bearing, then rounded as the program rounds.
    const double fullCircleDeg = ComputePathSteps(kHannover, target).fullCircle * 180 / std::numbers::pi;
    // Turning must come before rounding. A short bearing of 179.7 turns into 359.7 and shows as
    // 360, while turning the rounded 180 would give 0.
    ASSERT_EQ(pair.longPath.bearingDeg, std::round(OppositeBearingDeg(fullCircleDeg)))
        << target.longitude << " " << target.latitude;
  }
}

TEST(PathPair, BearingsTurnRoundAtTheRoundingEdges) {
  struct Case {
    const char* what;
    GeoPoint home, target;
    // North may show as 0 or as 360, depending on the side from which the unrounded bearing comes,
    // and the comparison tells the two apart.
    double shortBearing, longBearing;
  };
  const Case cases[] = {
      // Due north from 0.125 W rounds to 360 and turns into 180; due south rounds to
      // 180 from just over it and turns into 0.
      {"IO94WM", {359.875, 51.5}, {358 + 22.5 / 12, 54 + 12.5 / 24}, 360, 180},
      {"IO90WM", {359.875, 51.5}, {358 + 22.5 / 12, 50 + 12.5 / 24}, 180, 0},
      {"JO09AM from 360", {360, 51.5}, {0.5 / 12, 59 + 12.5 / 24}, 0, 180},
      {"JO40AA", kHannover, {8 + 0.5 / 12, 50 + 0.5 / 24}, 209, 29},
      {"KO02MM", kHannover, {21 + 0.5 / 12, 52 + 12.5 / 24}, 84, 264},
  };
  for (const Case& c : cases) {
    const PathPair pair = ComputePathPair(c.home, c.target);
    EXPECT_EQ(pair.shortPath.bearingDeg, c.shortBearing) << c.what;
    EXPECT_EQ(pair.longPath.bearingDeg, c.longBearing) << c.what;
  }
}

TEST(PathPair, DegeneratePositionsGiveFiguresInRange) {
  const GeoPoint antipode{190, -52.3};
  // The home itself, its antipode, both poles, and the place on the opposite meridian whose
  // shortest way leads over the pole.
  const GeoPoint cases[] = {kHannover, antipode, {10, 90}, {10, -90}, {190, 52.3}};
  for (const GeoPoint& target : cases) {
    const PathPair pair = ComputePathPair(kHannover, target);
    for (const PathResult& p : {pair.shortPath, pair.longPath}) {
      // NaN fails every ordered comparison, so these four bounds also catch an undefined figure.
      EXPECT_GE(p.distanceKm, 0) << target.longitude << " " << target.latitude;
      EXPECT_LE(p.distanceKm, 2 * std::numbers::pi * 6366 + 1e-9);
      EXPECT_GE(p.bearingDeg, 0);
      EXPECT_LE(p.bearingDeg, 360);
    }
  }
  // The program's nudge of 1e-7 radian on the longitude difference keeps a few
  // decimetres between a place and itself, or its antipode.
  const PathPair same = ComputePathPair(kHannover, kHannover);
  // At latitude 52.3 the nudge amounts to about 1e-7 x 6366 km x cos 52.3, or 0.4 m, which fits
  // within the metre allowed.
  EXPECT_NEAR(same.longPath.distanceKm, 2 * std::numbers::pi * 6366, 1e-3);
  EXPECT_EQ(same.longPath.bearingDeg, std::fmod(same.shortPath.bearingDeg + 180, 360));
  const PathPair opposite = ComputePathPair(kHannover, antipode);
  // Whatever the short path lacks of half the circle the long path has in excess, so the two
  // differ by twice that offset and the tolerance is doubled.
  EXPECT_NEAR(opposite.shortPath.distanceKm, opposite.longPath.distanceKm, 2e-3);
  // From a pole every way is south; the figures stay defined.
  const PathPair fromPole = ComputePathPair({0, 90}, kHannover);
  // The distance is 90 - 52.3 = 37.7 degrees of latitude, about 4188.8 km. The factor must be the
  // program's own: pi / 180 would raise the figure by about 0.000125 km, more than the tolerance.
  EXPECT_NEAR(fromPole.shortPath.distanceKm, 37.7 * 0.017453292 * 6366, 1e-4);
}

TEST(PathPairToLocator, TakesAnyLocatorLengthAndRefusesTheRest) {
  const auto pair = PathPairToLocator(kHannover, "QF56od");
  // The dereferences below need a value, so the test ends here if the mixed-case locator is
  // refused.
  ASSERT_TRUE(pair);
  const auto centre = LocatorCentre("QF56OD");
  EXPECT_EQ(pair->shortPath.distanceKm, ComputePath(kHannover, *centre).distanceKm);
  EXPECT_FALSE(PathPairToLocator(kHannover, "QF5"));
}

}  // namespace
}  // namespace korvalinde
