// Our locator centres, distances and bearings against Hamlib's locator2longlat
// and qrb for pairs of subsquare centres drawn over the whole map.
#include <hamlib/rig.h>
#include <hamlib/rotator.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <random>
#include <string>

#include "geometry/path.h"
#include "locator/locator_to_position.h"

namespace korvalinde {
namespace {

// Hamlib's Earth has 111.2 km to the degree of arc; ours a radius of 6366 km.
const double kHamlibRadiusKm = 111.2 * 180 / std::numbers::pi;
// Hamlib's radius comes to about 6371.29 km, so the ratio is about 0.99917 and our distances are
// about 0.08 percent shorter.
const double kExpectedRatio = 6366 / kHamlibRadiusKm;

// Subsquares counted from 180 W eastward and from 90 S northward.
constexpr int kMapWestColumn = (180 - 11) * 12;
// Column 2700 would begin at 45 E, so the last one inside the map is 2699. The north row loses one
// in the same way: 163 x 24 - 1 = 3911 ends at 73 N.
constexpr int kMapEastColumn = (180 + 45) * 12 - 1;
constexpr int kMapSouthRow = (90 + 30) * 24;
constexpr int kMapNorthRow = (90 + 73) * 24 - 1;

// A field spans 240 subsquares each way and a square 24. Column 2280 gives 2280 / 240 = 9 for J,
// 120 / 24 = 5 and remainder 0 for A; row 3415 gives 14 for O, 55 / 24 = 2 and remainder 7 for H,
// together JO52AH. Both counts must lie from 0 to 4319, or the characters leave their ranges.
std::array<char, 6> LocatorOf(int column, int row) {
  return {static_cast<char>('A' + column / 240), static_cast<char>('A' + row / 240),
          static_cast<char>('0' + column % 240 / 24), static_cast<char>('0' + row % 240 / 24),
          static_cast<char>('A' + column % 24), static_cast<char>('A' + row % 24)};
}

// One subsquare as both sides see it. Each library is later given its own centre, so the path
// comparison covers the whole way from locator to result.
struct Place {
  GeoPoint ours;
  double hamlibLon;  // East positive, -180 to 180
  double hamlibLat;
};

Place PlaceOf(int column, int row) {
  const std::array<char, 6> locator = LocatorOf(column, row);
  const std::string text(locator.begin(), locator.end());
  Place place{LocatorToPosition(locator), 0, 0};
  // A refusal by Hamlib is recorded without stopping, since a function that returns a value cannot
  // use ASSERT.
  EXPECT_EQ(locator2longlat(&place.hamlibLon, &place.hamlibLat, text.c_str()), RIG_OK) << text;
  return place;
}

// Needed because the two sides count differently: 350 and -10 name one longitude, and 360 and 0
// one bearing.
double CircularDifference(double a, double b) {
  const double d = std::fmod(std::fabs(a - b), 360.0);
  return std::min(d, 360 - d);
}

class HamlibCrossCheck : public ::testing::Test {
 protected:
  // Runs before each test and silences Hamlib's own debug messages, which would otherwise mix with
  // the test output.
  void SetUp() override { rig_set_debug(RIG_DEBUG_NONE); }
};

TEST_F(HamlibCrossCheck, SubsquareCentresAreHamlibsPositions) {
  // The strides 7 and 11 share no factor with 24, so the samples run through every subsquare
  // letter in both directions without visiting every box.
  for (int column = kMapWestColumn; column <= kMapEastColumn; column += 7) {
    for (int row = kMapSouthRow; row <= kMapNorthRow; row += 11) {
      const Place p = PlaceOf(column, row);
      EXPECT_NEAR(CircularDifference(p.ours.longitude, p.hamlibLon), 0, 1e-9) << column << " " << row;
      EXPECT_NEAR(p.ours.latitude, p.hamlibLat, 1e-9) << column << " " << row;
    }
  }
}

TEST_F(HamlibCrossCheck, BearingsAndDistancesAgreeOverTheMap) {
  std::mt19937 random(4711);
  std::uniform_int_distribution<int> column(kMapWestColumn, kMapEastColumn);
  std::uniform_int_distribution<int> row(kMapSouthRow, kMapNorthRow);
  // The starting values lie on the wrong side of any ratio near 0.999, so the first pair replaces
  // both.
  double lowestRatio = 2;
  double highestRatio = 0;
  double widestBearingGap = 0;
  double widestDistanceGap = 0;
  int pairs = 0;
  while (pairs < 20000) {
    const int c1 = column(random), r1 = row(random), c2 = column(random), r2 = row(random);
    // A skipped draw does not raise the count, so the loop still compares the full 20000 pairs.
    if (c1 == c2 && r1 == r2) continue;  // one subsquare: no bearing to compare
    const Place home = PlaceOf(c1, r1);
    const Place target = PlaceOf(c2, r2);
    double hamlibKm = 0;
    double hamlibAzimuth = 0;
    ASSERT_EQ(qrb(home.hamlibLon, home.hamlibLat, target.hamlibLon, target.hamlibLat, &hamlibKm, &hamlibAzimuth),
              RIG_OK);
    const PathResult ours = ComputePath(home.ours, target.ours);

    const double gap = CircularDifference(ours.bearingDeg, hamlibAzimuth);
    // Our bearing is rounded to whole degrees, which alone can move it by half a degree, so a much
    // tighter limit would fail on rounding.
    ASSERT_LE(gap, 1.0) << std::string(LocatorOf(c1, r1).data(), 6) << " to "
                        << std::string(LocatorOf(c2, r2).data(), 6) << ": " << ours.bearingDeg << " against "
                        << hamlibAzimuth;
    // Scaled by the radii the distances agree to a few metres; what remains is
    // our degree factor, a little below pi / 180.
    const double ratio = ours.distanceKm / hamlibKm;
    ASSERT_NEAR(ours.distanceKm, hamlibKm * kExpectedRatio, 0.005) << ours.distanceKm << " km against " << hamlibKm;
    widestDistanceGap = std::max(widestDistanceGap, std::fabs(ours.distanceKm - hamlibKm * kExpectedRatio));
    // The ratios are only reported. Between neighbouring subsquares a fixed offset of a few
    // decimetres shifts the ratio far more than over a long path, so the limit above is set in
    // kilometres.
    lowestRatio = std::min(lowestRatio, ratio);
    highestRatio = std::max(highestRatio, ratio);
    widestBearingGap = std::max(widestBearingGap, gap);
    ++pairs;
  }
  // These figures go into GoogleTest's report file, and only when no pair has failed, since an
  // ASSERT leaves the test early.
  RecordProperty("lowest_distance_ratio", std::to_string(lowestRatio));
  RecordProperty("highest_distance_ratio", std::to_string(highestRatio));
  RecordProperty("widest_bearing_gap", std::to_string(widestBearingGap));
  std::printf(
      "%d pairs: distance ratio %.7f to %.7f (radii %.7f), widest gap %.1f m after scaling, bearings within %.1f "
      "degrees\n",
      pairs, lowestRatio, highestRatio, kExpectedRatio, widestDistanceGap * 1000, widestBearingGap);
}

}  // namespace
}  // namespace korvalinde
