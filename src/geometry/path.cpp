#include "geometry/path.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "common/rounding.h"

namespace korvalinde {
namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kHalfPi = kPi / 2;
// The old program's own decimal degree factor, a little below pi / 180; the
// digits of every distance and bearing depend on it.
constexpr double kDegToRad = 0.017453292;
// Added to every longitude difference, so that two equal longitudes put the
// target a hair west of the own station instead of on an undefined side.
constexpr double kNudgeRad = 0.0000001;
constexpr double kEarthRadiusKm = 6366.0;

// arccos x from the arctangent, with the arctangent's undefined points and
// rounding past +-1 taken as their limits.
double ArcCosine(double x) {
  x = std::clamp(x, -1.0, 1.0);
  if (x == 0.0) return kHalfPi;
  return std::atan(std::sqrt(1 - x * x) / x) + (1 - Sign(x)) * kHalfPi;
}

// A denominator of 0 means sin c = 0 with X rounded to 1: the two positions
// coincide and no bearing is defined; north is taken.
double BearingCosine(double sinHome, double sinTarget, double cosHome, double x, double c) {
  const double denominator = std::sin(c) * cosHome;
  if (denominator == 0.0) return 1.0;
  return (sinTarget - sinHome * x) / denominator;
}

// (1 - sgn B1) pi + B1. A B1 of exactly 0 because the bearing itself is 0 (due
// north) or because the target stands on the opposite meridian would come out as
// 180; the side factor then decides: due north is 360 from the west side, 0 from
// the east. An antipodal target (the last factor 0) keeps its 180.
double FullCircle(double b1, double a, int side, int antipodalFactor) {
  if (b1 != 0.0 || antipodalFactor == 0) return (1 - Sign(b1)) * kPi + b1;
  return side < 0 ? 2 * kPi - a : a;
}

}  // namespace

double DegToRad(double degrees) { return degrees * kDegToRad; }

int Sign(double x) {
  if (x < 0) return -1;
  if (x > 0) return 1;
  return 0;
}

PathSteps ComputePathSteps(GeoPoint home, GeoPoint target) {
  const double delta = DegToRad(360 - target.longitude) - DegToRad(360 - home.longitude) + kNudgeRad;
  const double sinHome = std::sin(DegToRad(home.latitude));
  const double cosHome = std::cos(DegToRad(home.latitude));
  const double sinTarget = std::sin(DegToRad(target.latitude));
  const double cosTarget = std::cos(DegToRad(target.latitude));

  PathSteps s;
  s.deltaPrime = (1 - Sign(delta)) * kPi + delta;
  s.cosCentral = sinHome * sinTarget + (cosHome * cosTarget) * std::cos(s.deltaPrime);
  s.central = ArcCosine(s.cosCentral);
  s.cosBearing = BearingCosine(sinHome, sinTarget, cosHome, s.cosCentral, s.central);
  s.bearingSide = ArcCosine(s.cosBearing);
  const int side = Sign(s.deltaPrime - kPi);  // -1 west, +1 east
  const int antipodalFactor = Sign(kPi - s.central);
  const double b1 = (side * s.bearingSide) * antipodalFactor;
  s.fullCircle = FullCircle(b1, s.bearingSide, side, antipodalFactor);
  return s;
}

PathResult ComputePath(GeoPoint home, GeoPoint target) {
  const PathSteps s = ComputePathSteps(home, target);
  return PathResult{
      .distanceKm = s.central * kEarthRadiusKm,
      .bearingDeg = static_cast<double>(Round(s.fullCircle * 180 / kPi)),
  };
}

}  // namespace korvalinde
