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

// arccos x from the arctangent, with the arctangent's undefined points and
// rounding past +-1 taken as their limits.
double ArcCosine(double x) {
  x = std::clamp(x, -1.0, 1.0);
  if (x == 0.0) return kHalfPi;
  return std::atan(std::sqrt(1 - x * x) / x) + (1 - Sign(x)) * kHalfPi;
}

// A denominator of 0 means sin c = 0 with X rounded to 1: the two positions
// coincide and no bearing is defined; north is taken.
double BearingCosine(double sinHome, double sinTarget, double cosHome, double x, double sinC) {
  const double denominator = sinC * cosHome;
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

// How near a bearing in degrees may come to a half before the bearing is worked
// out from sin c itself: far more than sin c and sqrt(1 - X^2) ever part.
constexpr double kHalfDegreeMargin = 1e-6;

}  // namespace

double DegToRad(double degrees) { return degrees * kDegToRad; }

int Sign(double x) {
  if (x < 0) return -1;
  if (x > 0) return 1;
  return 0;
}

PathFromHome::PathFromHome(GeoPoint home)
    : lonRad_(DegToRad(360 - home.longitude)),
      sinLat_(std::sin(DegToRad(home.latitude))),
      cosLat_(std::cos(DegToRad(home.latitude))) {}

PathSteps PathFromHome::Central(GeoPoint target, double& sinTarget) const {
  const double delta = DegToRad(360 - target.longitude) - lonRad_ + kNudgeRad;
  sinTarget = std::sin(DegToRad(target.latitude));
  const double cosTarget = std::cos(DegToRad(target.latitude));

  PathSteps s;
  s.deltaPrime = (1 - Sign(delta)) * kPi + delta;
  s.cosCentral = sinLat_ * sinTarget + (cosLat_ * cosTarget) * std::cos(s.deltaPrime);
  s.central = ArcCosine(s.cosCentral);
  return s;
}

void PathFromHome::Bearing(PathSteps& s, double sinTarget, double sinCentral) const {
  s.cosBearing = BearingCosine(sinLat_, sinTarget, cosLat_, s.cosCentral, sinCentral);
  s.bearingSide = ArcCosine(s.cosBearing);
  const int side = Sign(s.deltaPrime - kPi);  // -1 west, +1 east
  const int antipodalFactor = Sign(kPi - s.central);
  const double b1 = (side * s.bearingSide) * antipodalFactor;
  s.fullCircle = FullCircle(b1, s.bearingSide, side, antipodalFactor);
}

PathSteps PathFromHome::Steps(GeoPoint target) const {
  double sinTarget = 0;
  PathSteps s = Central(target, sinTarget);
  Bearing(s, sinTarget, std::sin(s.central));
  return s;
}

// Only the whole degrees of the bearing are kept, and sin c is sqrt(1 - X^2), which
// the central angle has just taken: the two differ in the last digits only, so
// the bearing from it rounds the same unless it lies a hair from a half, when sin
// c itself decides. Near the antipode sin c is too small for that; it is taken
// there, as it is for coincident positions.
PathResult PathFromHome::To(GeoPoint target) const {
  double sinTarget = 0;
  PathSteps s = Central(target, sinTarget);
  const double distanceKm = s.central * kEarthRadiusKm;
  const double x = std::clamp(s.cosCentral, -1.0, 1.0);
  if (x > -0.5 && x < 1.0) {
    Bearing(s, sinTarget, std::sqrt(1 - x * x));
    const double degrees = s.fullCircle * 180 / kPi;
    const long bearing = Round(degrees);
    if (std::fabs(degrees - static_cast<double>(bearing)) < 0.5 - kHalfDegreeMargin) {
      return {distanceKm, static_cast<double>(bearing)};
    }
  }
  Bearing(s, sinTarget, std::sin(s.central));
  return {distanceKm, static_cast<double>(Round(s.fullCircle * 180 / kPi))};
}

PathSteps ComputePathSteps(GeoPoint home, GeoPoint target) { return PathFromHome(home).Steps(target); }

PathResult ComputePath(GeoPoint home, GeoPoint target) { return PathFromHome(home).To(target); }

}  // namespace korvalinde
