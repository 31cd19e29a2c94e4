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
const double kExpectedRatio = 6366 / kHamlibRadiusKm;

// Subsquares counted from 180 W eastward and from 90 S northward.
constexpr int kMapWestColumn = (180 - 11) * 12;
constexpr int kMapEastColumn = (180 + 45) * 12 - 1;
constexpr int kMapSouthRow = (90 + 30) * 24;
constexpr int kMapNorthRow = (90 + 73) * 24 - 1;

std::array<char, 6> LocatorOf(int column, int row) {
  return {static_cast<char>('A' + column / 240), static_cast<char>('A' + row / 240),
          static_cast<char>('0' + column % 240 / 24), static_cast<char>('0' + row % 240 / 24),
          static_cast<char>('A' + column % 24), static_cast<char>('A' + row % 24)};
}

struct Place {
  GeoPoint ours;
  double hamlib_lon;  // East positive, -180 to 180
  double hamlib_lat;
};

Place PlaceOf(int column, int row) {
  const std::array<char, 6> locator = LocatorOf(column, row);
  const std::string text(locator.begin(), locator.end());
  Place place{LocatorToPosition(locator), 0, 0};
  EXPECT_EQ(locator2longlat(&place.hamlib_lon, &place.hamlib_lat, text.c_str()), RIG_OK) << text;
  return place;
}

double CircularDifference(double a, double b) {
  const double d = std::fmod(std::fabs(a - b), 360.0);
  return std::min(d, 360 - d);
}

class HamlibCrossCheck : public ::testing::Test {
 protected:
  void SetUp() override { rig_set_debug(RIG_DEBUG_NONE); }
};

TEST_F(HamlibCrossCheck, SubsquareCentresAreHamlibsPositions) {
  for (int column = kMapWestColumn; column <= kMapEastColumn; column += 7) {
    for (int row = kMapSouthRow; row <= kMapNorthRow; row += 11) {
      const Place p = PlaceOf(column, row);
      EXPECT_NEAR(CircularDifference(p.ours.longitude, p.hamlib_lon), 0, 1e-9) << column << " " << row;
      EXPECT_NEAR(p.ours.latitude, p.hamlib_lat, 1e-9) << column << " " << row;
    }
  }
}

TEST_F(HamlibCrossCheck, BearingsAndDistancesAgreeOverTheMap) {
  std::mt19937 random(4711);
  std::uniform_int_distribution<int> column(kMapWestColumn, kMapEastColumn);
  std::uniform_int_distribution<int> row(kMapSouthRow, kMapNorthRow);
  double lowest_ratio = 2;
  double highest_ratio = 0;
  double widest_bearing_gap = 0;
  double widest_distance_gap = 0;
  int pairs = 0;
  while (pairs < 20000) {
    const int c1 = column(random), r1 = row(random), c2 = column(random), r2 = row(random);
    if (c1 == c2 && r1 == r2) continue;  // one subsquare: no bearing to compare
    const Place home = PlaceOf(c1, r1);
    const Place target = PlaceOf(c2, r2);
    double hamlib_km = 0;
    double hamlib_azimuth = 0;
    ASSERT_EQ(qrb(home.hamlib_lon, home.hamlib_lat, target.hamlib_lon, target.hamlib_lat, &hamlib_km, &hamlib_azimuth),
              RIG_OK);
    const PathResult ours = ComputePath(home.ours, target.ours);

    const double gap = CircularDifference(ours.bearingDeg, hamlib_azimuth);
    ASSERT_LE(gap, 1.0) << std::string(LocatorOf(c1, r1).data(), 6) << " to "
                        << std::string(LocatorOf(c2, r2).data(), 6) << ": " << ours.bearingDeg << " against "
                        << hamlib_azimuth;
    // Scaled by the radii the distances agree to a few metres; what remains is
    // our degree factor, a little below pi / 180.
    const double ratio = ours.distanceKm / hamlib_km;
    ASSERT_NEAR(ours.distanceKm, hamlib_km * kExpectedRatio, 0.005) << ours.distanceKm << " km against " << hamlib_km;
    widest_distance_gap = std::max(widest_distance_gap, std::fabs(ours.distanceKm - hamlib_km * kExpectedRatio));
    lowest_ratio = std::min(lowest_ratio, ratio);
    highest_ratio = std::max(highest_ratio, ratio);
    widest_bearing_gap = std::max(widest_bearing_gap, gap);
    ++pairs;
  }
  RecordProperty("lowest_distance_ratio", std::to_string(lowest_ratio));
  RecordProperty("highest_distance_ratio", std::to_string(highest_ratio));
  RecordProperty("widest_bearing_gap", std::to_string(widest_bearing_gap));
  std::printf(
      "%d pairs: distance ratio %.7f to %.7f (radii %.7f), widest gap %.1f m after scaling, bearings within %.1f "
      "degrees\n",
      pairs, lowest_ratio, highest_ratio, kExpectedRatio, widest_distance_gap * 1000, widest_bearing_gap);
}

}  // namespace
}  // namespace korvalinde
