// Short and long path against GeographicLib's GeodSolve on the program's sphere
// (flattening 0, radius 6366 km), for random pairs over the whole Earth and pairs
// near each other's antipode.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <numbers>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "geometry/long_path.h"
#include "geometry/path.h"
#include "support/child_process.h"
#include "support/scratch_directory.h"

namespace korvalinde {
namespace {

constexpr int kPairs = 100000;
// Both limits apply to figures taken before any rounding, so the bearing limit can be ten times
// finer than the half degree that rounding to whole degrees may add.
constexpr double kDistanceToleranceKm = 0.5;
constexpr double kBearingToleranceDeg = 0.05;
// GeodSolve takes the radius in metres, so 6366 km is written as 6366000. Its distances come back
// in metres too and are divided by 1000 before they are compared.
const std::string kSphere = "6366000";

struct Pair {
  GeoPoint home, target;
};

// Every tenth pair puts the target within a degree of the home's antipode, but not
// on it, where no bearing is defined.
std::vector<Pair> RandomPairs() {
  // The fixed seed repeats the same pairs on each run with one standard library, so the index in a
  // failure message leads back to its pair.
  std::mt19937 random(1919);
  std::uniform_real_distribution<double> lon(0, 360), z(-1, 1), nearby(-1, 1);
  std::vector<Pair> pairs;
  for (int i = 0; i < kPairs; ++i) {
    // Taking the arcsine of an even draw from -1 to 1 spreads the places evenly over the sphere's
    // area; even draws of latitude would crowd them at the poles. A draw of 0.5 gives 30 degrees,
    // and half of the northern hemisphere does lie south of that.
    const GeoPoint home{lon(random), std::asin(z(random)) * 180 / std::numbers::pi};
    GeoPoint target{lon(random), std::asin(z(random)) * 180 / std::numbers::pi};
    if (i % 10 == 0) {
      double dLat = nearby(random), dLon = nearby(random);
      // Offsets shorter than 0.1 degree are pushed out in latitude, keeping their side: (-0.02,
      // 0.05) has length 0.054 and becomes (-0.1, 0.05). Closer to the antipode a tiny shift of
      // position would swing the bearing by more than the tolerance.
      if (std::hypot(dLat, dLon) < 0.1) dLat = std::copysign(0.1, dLat);
      // The remainder keeps the longitude below 360: 350 + 180 + 0.5 = 530.5 becomes 170.5. The
      // clamp is needed for homes near a pole, where the added offset could carry the latitude
      // past 90.
      target = {std::fmod(home.longitude + 180 + dLon, 360), std::clamp(-home.latitude + dLat, -89.9, 89.9)};
    }
    pairs.push_back({home, target});
  }
  return pairs;
}

// Runs GeodSolve on the lines of `input` and returns its output lines.
std::vector<std::string> GeodSolve(const std::vector<std::string>& flags, const std::string& input) {
  const testing::ScratchDirectory dir("geodsolve");
  dir.Write("in.txt", input);
  // The radius and the flattening 0 after -e replace the default ellipsoid with the sphere; -p 6
  // asks for digits far finer than the tolerances.
  std::vector<std::string> command = {"GeodSolve", "-e", kSphere, "0", "-p", "6"};
  command.insert(command.end(), flags.begin(), flags.end());
  const int status = testing::RunChild(command, {.stdinFile = (dir / "in.txt").string(),
                                                 .stdoutFile = (dir / "out.txt").string()});
  // An ASSERT cannot stand in a function that returns a value, so a failed run is only noted here.
  // The caller's check on the number of lines then stops the test.
  EXPECT_EQ(status, 0);
  std::vector<std::string> lines;
  std::istringstream out(dir.Read("out.txt"));
  for (std::string line; std::getline(out, line);) lines.push_back(line);
  return lines;
}

// A non-zero status and a std::runtime_error from RunChild both count as not installed, so the
// test is skipped instead of failing on machines without the tool.
bool HaveGeodSolve() {
  try {
    return testing::RunChild({"GeodSolve", "--version"}, {}) == 0;
  } catch (const std::runtime_error&) {
    return false;
  }
}

// The shorter way round between two angles, whatever turn each is counted in: 359.9 and 0.1 differ
// by 359.8, which gives 0.2, and 270 against -90 gives 0.
double AngleGapDeg(double a, double b) {
  const double d = std::fmod(std::fabs(a - b), 360.0);
  return std::min(d, 360 - d);
}

double Radians(double degrees) { return degrees * std::numbers::pi / 180; }

// The central angle between two places, in km on the sphere.
double ArcKm(double lat1, double lon1, double lat2, double lon2) {
  // The haversine form keeps its digits for tiny arcs, which is what the arrival check measures.
  // Longitudes may be counted from -180 or from 0, since the squared sine repeats every 360
  // degrees. The cap at 1 keeps a rounding excess from turning the arcsine into NaN.
  const double a = std::pow(std::sin(Radians(lat2 - lat1) / 2), 2) +
                   std::cos(Radians(lat1)) * std::cos(Radians(lat2)) * std::pow(std::sin(Radians(lon2 - lon1) / 2), 2);
  return 2 * std::asin(std::sqrt(std::min(1.0, a))) * kEarthRadiusKm;
}

struct Figures {
  double shortKm, shortDeg, longKm, longDeg;
};

// The path figures before the bearing is rounded.
Figures OurFigures(const Pair& pair) {
  const PathSteps steps = ComputePathSteps(pair.home, pair.target);
  const double shortKm = steps.central * kEarthRadiusKm;
  const double shortDeg = steps.fullCircle * 180 / std::numbers::pi;
  return {shortKm, shortDeg, LongPathKm(shortKm), OppositeBearingDeg(shortDeg)};
}

TEST(PathAgainstGeodSolve, ShortAndLongPathOnTheSameSphere) {
  if (!HaveGeodSolve()) GTEST_SKIP() << "GeodSolve (geographiclib-tools) is not installed";
  const std::vector<Pair> pairs = RandomPairs();
  std::vector<Figures> ours;
  // Both texts collect one line per pair, so two runs of GeodSolve serve all pairs. Output line i
  // must belong to pair i, and the later loop relies on that order.
  std::string inverse, direct;
  char line[200];
  for (const Pair& p : pairs) {
    ours.push_back(OurFigures(p));
    // GeodSolve reads latitude before longitude, the reverse of the order in GeoPoint.
    std::snprintf(line, sizeof line, "%.12f %.12f %.12f %.12f\n", p.home.latitude, p.home.longitude,
                  p.target.latitude, p.target.longitude);
    inverse += line;
    // The long path: setting out the other way and going the rest of the circle
    // must arrive at the target.
    std::snprintf(line, sizeof line, "%.12f %.12f %.12f %.6f\n", p.home.latitude, p.home.longitude,
                  ours.back().longDeg, ours.back().longKm * 1000);
    direct += line;
  }
  const std::vector<std::string> solved = GeodSolve({"-i"}, inverse);
  const std::vector<std::string> arrived = GeodSolve({}, direct);
  ASSERT_EQ(solved.size(), pairs.size());
  ASSERT_EQ(arrived.size(), pairs.size());

  double widestKm = 0, widestDeg = 0, widestArrivalKm = 0;
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    double azi1 = 0, azi2 = 0, s12 = 0, lat2 = 0, lon2 = 0;
    // The inverse solution gives the azimuth at each end and then the distance. The second azimuth
    // is read only to get to the distance.
    ASSERT_EQ(std::sscanf(solved[i].c_str(), "%lf %lf %lf", &azi1, &azi2, &s12), 3) << solved[i];
    ASSERT_EQ(std::sscanf(arrived[i].c_str(), "%lf %lf", &lat2, &lon2), 2) << arrived[i];
    const double km = std::fabs(ours[i].shortKm - s12 / 1000);
    const double deg = AngleGapDeg(ours[i].shortDeg, azi1);
    const double arrivalKm = ArcKm(lat2, lon2, pairs[i].target.latitude, pairs[i].target.longitude);
    widestKm = std::max(widestKm, km);
    widestDeg = std::max(widestDeg, deg);
    widestArrivalKm = std::max(widestArrivalKm, arrivalKm);
    ASSERT_LT(km, kDistanceToleranceKm) << i << ": " << solved[i];
    ASSERT_LT(deg, kBearingToleranceDeg) << i << ": " << solved[i];
    // The whole circle is 2 x pi x 6366, about 39998.76 km, so a short path of 10000 km must leave
    // a long one of about 29998.76 km.
    ASSERT_LT(std::fabs(ours[i].longKm - (2 * std::numbers::pi * 6366 - s12 / 1000)), kDistanceToleranceKm) << i;
    ASSERT_LT(AngleGapDeg(ours[i].longDeg, azi1 + 180), kBearingToleranceDeg) << i;
    ASSERT_LT(arrivalKm, kDistanceToleranceKm) << i << ": " << arrived[i];
  }
  // Printed only after every pair has passed, this shows how much room the tolerances leave.
  std::printf("widest gaps: %.6f km, %.6f degrees, long path arrives within %.6f km\n", widestKm, widestDeg,
              widestArrivalKm);
}

}  // namespace
}  // namespace korvalinde
