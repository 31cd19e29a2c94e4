#include "geometry/path.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>
#include <vector>

namespace korvalinde {
namespace {

constexpr double kPi = std::numbers::pi;

double Degrees(double radians) { return radians * 180 / kPi; }

// Subsquare centres written out: field and square degrees plus half a subsquare.
constexpr GeoPoint kHannover{10, 52.3};
constexpr GeoPoint kLondon{359.875, 51.5};

struct WorkedExample {
  const char* name;
  GeoPoint home;
  GeoPoint target;
  double deltaPrime;
  double distanceKm;
  double fullCircleDeg;
  double bearingDeg;
};

TEST(ComputePath, WorkedExamplesToTheDigitsGiven) {
  const WorkedExample examples[] = {
      {"JO40AA", kHannover, {8 + 0.5 / 12, 50 + 0.5 / 24}, 0.0341795, 287.633, 209.08532, 209},
      {"JN49AA", kHannover, {8 + 0.5 / 12, 49 + 0.5 / 24}, 0.0341795, 389.538, 201.49764, 201},
      {"KO02MM", kHannover, {21 + 0.5 / 12, 52 + 12.5 / 24}, 6.0904720, 748.029, 83.74818, 84},
      {"IO91WM", kHannover, {358 + 22.5 / 12, 51 + 12.5 / 24}, 0.1767149, 698.776, 266.89619, 267},
      {"JO52AH", kHannover, {10 + 0.5 / 12, 52 + 7.5 / 24}, 6.2824582, 3.153, 63.84578, 64},
      {"IO94WM", kLondon, {358 + 22.5 / 12, 54 + 12.5 / 24}, 0.0000001, 335.638, 359.99994, 360},
      {"IO90WM", kLondon, {358 + 22.5 / 12, 50 + 12.5 / 24}, 0.0000001, 108.793, 180.00021, 180},
      {"JO01AM", kLondon, {0 + 0.5 / 12, 51 + 12.5 / 24}, 6.2802763, 11.756, 78.57867, 79},
      {"JO09AM", kLondon, {0 + 0.5 / 12, 59 + 12.5 / 24}, 6.2802763, 891.237, 0.60585, 1},
      {"IO99VM", kLondon, {358 + 21.5 / 12, 59 + 12.5 / 24}, 0.0014545, 891.191, 359.69705, 360},
      {"JO09AM from 360", {360, 51.5}, {0 + 0.5 / 12, 59 + 12.5 / 24}, 6.2824580, 891.180, 0.15148, 0},
  };
  for (const WorkedExample& e : examples) {
    const PathSteps steps = ComputePathSteps(e.home, e.target);
    const PathResult path = ComputePath(e.home, e.target);
    EXPECT_NEAR(steps.deltaPrime, e.deltaPrime, 0.5e-7) << e.name;
    EXPECT_NEAR(path.distanceKm, e.distanceKm, 0.5e-3) << e.name;
    EXPECT_NEAR(Degrees(steps.fullCircle), e.fullCircleDeg, 0.5e-5) << e.name;
    EXPECT_EQ(path.bearingDeg, e.bearingDeg) << e.name;
  }
}

TEST(ComputePath, UsesTheOldDegreeFactorNotPiOver180) {
  EXPECT_EQ(DegToRad(1), 0.017453292);
  // Ten degrees of latitude along a meridian: 10 x 0.017453292 x 6366 km.
  const PathResult path = ComputePath({20, 40}, {20, 50});
  EXPECT_NEAR(path.distanceKm, 1111.0765687, 1e-6);
  EXPECT_EQ(path.bearingDeg, 360);
}

// Where an arctangent form divides by zero, rounds past 1 or loses the side
// through a sign of zero, the result is the limit of the neighbouring positions.
struct DegenerateCase {
  const char* name;
  GeoPoint home;
  GeoPoint target;
  double distanceKm;
  double bearingDeg;
};

constexpr double kKmPerDegree = 0.017453292 * 6366;
constexpr GeoPoint kRightAngleHome{10, 40};
constexpr GeoPoint kRightAngleTarget{72.418060459842508, -28.889999999999997};
constexpr GeoPoint kNorthHome{269.71531286363523, 47.440185420561647};
constexpr GeoPoint kNorthTarget{269.71531286363523, 87.641272869380714};
constexpr GeoPoint kRoundedNorthHome{357.16666384410291, 48.262117464857596};
constexpr GeoPoint kRoundedNorthTarget{357.16666384410291, 88.268540867168895};
constexpr GeoPoint kRoundedSame{252.51899094254236, -87.680037930588185};

TEST(ComputePath, DegeneratePositionsTakeTheirLimits) {
  const DegenerateCase cases[] = {
      // X exactly 0: a right angle, not 0 or 180 degrees of arc.
      {"X = 0", kRightAngleHome, kRightAngleTarget, 6366 * kPi / 2, 129},
      // Y exactly 0 on the equator: due east and due west, not 180. The nudge
      // shows in the distance: 0.1 micro-radian more to the west.
      {"Y = 0 east", {10, 0}, {20, 0}, 10 * kKmPerDegree - 6366e-7, 90},
      {"Y = 0 west", {10, 0}, {0.5, 0}, 9.5 * kKmPerDegree + 6366e-7, 270},
      // Due north on the own meridian with Y exactly 1 and with Y rounded above
      // 1: the target counts a hair west, so 360, never 180.
      {"Y = 1", kNorthHome, kNorthTarget, (kNorthTarget.latitude - kNorthHome.latitude) * kKmPerDegree, 360},
      {"Y > 1", kRoundedNorthHome, kRoundedNorthTarget,
       (kRoundedNorthTarget.latitude - kRoundedNorthHome.latitude) * kKmPerDegree, 360},
      // Coincident, X rounded above 1: no distance, north from the west side.
      {"X > 1", kRoundedSame, kRoundedSame, 0, 360},
  };
  for (const DegenerateCase& c : cases) {
    const PathResult path = ComputePath(c.home, c.target);
    EXPECT_NEAR(path.distanceKm, c.distanceKm, 1e-6) << c.name;
    EXPECT_EQ(path.bearingDeg, c.bearingDeg) << c.name;
  }
}

// The fixtures above really stand on the degenerate points.
TEST(ComputePath, DegenerateFixturesHitTheirPoints) {
  EXPECT_EQ(ComputePathSteps(kRightAngleHome, kRightAngleTarget).cosCentral, 0.0);
  EXPECT_EQ(ComputePathSteps({10, 0}, {20, 0}).cosBearing, 0.0);
  EXPECT_EQ(ComputePathSteps({10, 0}, {0.5, 0}).cosBearing, 0.0);
  EXPECT_EQ(ComputePathSteps(kNorthHome, kNorthTarget).cosBearing, 1.0);
  EXPECT_GT(ComputePathSteps(kRoundedNorthHome, kRoundedNorthTarget).cosBearing, 1.0);
  EXPECT_GT(ComputePathSteps(kRoundedSame, kRoundedSame).cosCentral, 1.0);
}

// A little way off each degenerate point the plain formulas apply, and their
// results lead up to the value taken on the point.
TEST(ComputePath, DegenerateResultsAreContinuous) {
  for (const double step : {-1e-6, 1e-6}) {
    const GeoPoint near{kRightAngleTarget.longitude + step, kRightAngleTarget.latitude};
    ASSERT_NE(ComputePathSteps(kRightAngleHome, near).cosCentral, 0.0);
    EXPECT_NEAR(ComputePath(kRightAngleHome, near).distanceKm, 6366 * kPi / 2, 1e-3);
    EXPECT_EQ(ComputePath(kRightAngleHome, near).bearingDeg, 129);
  }
  // Due north: a little west of the meridian is 360, a little east 0.
  const GeoPoint west{kNorthTarget.longitude - 1e-4, kNorthTarget.latitude};
  const GeoPoint east{kNorthTarget.longitude + 1e-4, kNorthTarget.latitude};
  ASSERT_LT(ComputePathSteps(kNorthHome, west).cosBearing, 1.0);
  ASSERT_LT(ComputePathSteps(kNorthHome, east).cosBearing, 1.0);
  EXPECT_EQ(ComputePath(kNorthHome, west).bearingDeg, 360);
  EXPECT_EQ(ComputePath(kNorthHome, east).bearingDeg, 0);
}

TEST(ComputePath, CoincidentPolarAndAntipodalPositionsStayInRange) {
  const GeoPoint places[] = {{10, 52.3}, {360, 0}, {0, 0}, {180, 89.999}, {359.875, -90}, {90, 90}};
  for (const GeoPoint& p : places) {
    const PathResult same = ComputePath(p, p);
    EXPECT_LT(same.distanceKm, 1e-3) << p.longitude << " " << p.latitude;
    EXPECT_GE(same.bearingDeg, 0);
    EXPECT_LE(same.bearingDeg, 360);
  }
  // From either pole every target lies along a meridian: the distance is the
  // difference of latitudes.
  for (const double pole : {90.0, -90.0}) {
    for (const GeoPoint& target : {GeoPoint{10, 52.3}, GeoPoint{200, -10}, GeoPoint{359, 70}}) {
      const PathResult path = ComputePath({45, pole}, target);
      EXPECT_NEAR(path.distanceKm, std::fabs(pole - target.latitude) * 0.017453292 * 6366, 1e-3);
      EXPECT_GE(path.bearingDeg, 0);
      EXPECT_LE(path.bearingDeg, 360);
    }
  }
  const PathResult antipodal = ComputePath({10, 52.3}, {190, -52.3});
  EXPECT_NEAR(antipodal.distanceKm, 6366 * kPi, 1.0);
  EXPECT_GE(antipodal.bearingDeg, 0);
  EXPECT_LE(antipodal.bearingDeg, 360);
}

// Any finite positions, even latitudes far beyond the poles as a station file
// may give them, yield what the path display can show.
TEST(ComputePath, AnyFinitePositionsGiveAShowableResult) {
  std::mt19937_64 random(20240601);
  std::uniform_real_distribution<double> longitude(0, 360);
  std::uniform_real_distribution<double> latitude(-90, 90);
  std::uniform_real_distribution<double> wild(-1e6, 1e6);
  for (int i = 0; i < 200000; ++i) {
    const bool sane = i % 4 != 0;
    const GeoPoint home{longitude(random), sane ? latitude(random) : wild(random)};
    const GeoPoint target{i % 7 == 0 ? home.longitude : longitude(random), sane ? latitude(random) : wild(random)};
    const PathResult path = ComputePath(home, target);
    ASSERT_GE(path.distanceKm, 0) << i;
    ASSERT_LE(path.distanceKm, 99999) << i;
    ASSERT_GE(path.bearingDeg, 0) << i;
    ASSERT_LE(path.bearingDeg, 360) << i;
    ASSERT_EQ(path.bearingDeg, std::round(path.bearingDeg)) << i;
    if (!sane) continue;
    // East of the own station (westward difference above pi) the bearing is 0 to
    // 180, west of it 180 to 360.
    const PathSteps steps = ComputePathSteps(home, target);
    if (steps.deltaPrime > kPi) {
      ASSERT_LE(path.bearingDeg, 180) << i;
    } else if (steps.deltaPrime < kPi) {
      ASSERT_GE(path.bearingDeg, 180) << i;
    }
  }
}

// ---- From one own station to many targets ----------------------------------------

// The steps straight from the formulas, every term of both positions worked out
// anew, for positions where no step is undefined.
PathResult PlainPath(GeoPoint home, GeoPoint target) {
  auto rad = [](double degrees) { return degrees * 0.017453292; };
  auto sgn = [](double v) { return v < 0 ? -1 : v > 0 ? 1 : 0; };
  const double delta = rad(360 - target.longitude) - rad(360 - home.longitude) + 0.0000001;
  const double dp = (1 - sgn(delta)) * kPi + delta;
  const double x = std::sin(rad(home.latitude)) * std::sin(rad(target.latitude)) +
                   (std::cos(rad(home.latitude)) * std::cos(rad(target.latitude))) * std::cos(dp);
  const double c = std::atan(std::sqrt(1 - x * x) / x) + (1 - sgn(x)) * (kPi / 2);
  const double y = (std::sin(rad(target.latitude)) - std::sin(rad(home.latitude)) * x) /
                   (std::sin(c) * std::cos(rad(home.latitude)));
  const double a = std::atan(std::sqrt(1 - y * y) / y) + (1 - sgn(y)) * (kPi / 2);
  const double b1 = (sgn(dp - kPi) * a) * sgn(kPi - c);
  const double b2 = (1 - sgn(b1)) * kPi + b1;
  return {c * 6366, std::round(b2 * 180 / kPi)};
}

bool SameBits(const PathResult& a, const PathResult& b) {
  return std::bit_cast<std::uint64_t>(a.distanceKm) == std::bit_cast<std::uint64_t>(b.distanceKm) &&
         std::bit_cast<std::uint64_t>(a.bearingDeg) == std::bit_cast<std::uint64_t>(b.bearingDeg);
}

// One PathFromHome for all targets gives bit for bit what ComputePath gives for
// each, and what the formulas give with nothing worked out ahead. The own
// stations lie off the subsquare centres' meridians, so no step is undefined.
TEST(PathFromHome, GivesTheSameBitsAsTheSingleCallForEveryTarget) {
  const GeoPoint homes[] = {kHannover, {360, 51.5}, {0.01, 30.2}, {349.3, 72.9}, {44.99, 41.7}};
  std::vector<GeoPoint> targets;
  for (int column = (180 - 11) * 12; column < (180 + 45) * 12; column += 5) {
    for (int row = (90 + 30) * 24; row < (90 + 73) * 24; row += 3) {
      const double longitude = (column + 0.5) / 12 - 180;
      targets.push_back({longitude < 0 ? longitude + 360 : longitude, (row + 0.5) / 24 - 90});
    }
  }
  ASSERT_GT(targets.size(), 40000u);
  for (const GeoPoint& home : homes) {
    const PathFromHome fromHome(home);
    for (const GeoPoint& target : targets) {
      const PathResult many = fromHome.To(target);
      const PathResult single = ComputePath(home, target);
      const PathResult plain = PlainPath(home, target);
      ASSERT_FALSE(std::isnan(plain.distanceKm) || std::isnan(plain.bearingDeg));
      ASSERT_TRUE(SameBits(many, single) && SameBits(many, plain))
          << "from " << home.longitude << "," << home.latitude << " to " << target.longitude << ","
          << target.latitude << ": " << many.distanceKm << " " << single.distanceKm << " " << plain.distanceKm;
    }
  }
}

// Along rows of targets, the neighbouring longitudes where the bearing turns from
// one whole degree to the next: a hair from a half, the bearing must still round
// exactly as the formulas have it. (On the own meridian, where the bearing jumps
// between north and south and the formulas are undefined, there is no half.)
TEST(PathFromHome, RoundsTheBearingAtItsHalvesAsTheFormulasDo) {
  const PathFromHome fromHome(kHannover);
  auto bearing = [](double longitude, double latitude) { return PlainPath(kHannover, {longitude, latitude}).bearingDeg; };
  int turns = 0;
  for (double latitude = 30.7; latitude < 73; latitude += 3.3) {
    for (double west = 0.2; west < 44.5; west += 0.7) {
      double a = west, b = west + 0.7;
      const bool byTheMeridian = a < kHannover.longitude + 0.01 && b > kHannover.longitude - 0.01;
      if (byTheMeridian || bearing(a, latitude) == bearing(b, latitude)) {
        continue;
      }
      while (std::nextafter(a, b) != b) {
        const double middle = a + (b - a) / 2;
        (bearing(middle, latitude) == bearing(a, latitude) ? a : b) = middle;
      }
      ++turns;
      for (const double longitude : {a, b}) {
        const GeoPoint target{longitude, latitude};
        ASSERT_TRUE(SameBits(fromHome.To(target), PlainPath(kHannover, target)))
            << longitude << "," << latitude << ": " << fromHome.To(target).bearingDeg << " against "
            << PlainPath(kHannover, target).bearingDeg;
      }
    }
  }
  EXPECT_GT(turns, 500);
}

}  // namespace
}  // namespace korvalinde
