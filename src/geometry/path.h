#pragma once

#include "common/records.h"

namespace korvalinde {

// The radius of the program's Earth.
inline constexpr double kEarthRadiusKm = 6366.0;

double DegToRad(double degrees);
int Sign(double x);

// The angles on the way from two positions to a path, in radians.
struct PathSteps {
  double deltaPrime = 0.0;   // longitude difference from home westward to the target, 0 to 2 pi
  double cosCentral = 0.0;   // X, cosine of the central angle
  double central = 0.0;      // c, the central angle, 0 to pi
  double cosBearing = 0.0;   // Y, cosine of the bearing
  double bearingSide = 0.0;  // A, the bearing from north on either side, 0 to pi
  double fullCircle = 0.0;   // B2, the bearing clockwise from north, 0 to 2 pi
};

// The path computation from one own station to any number of targets: the own
// station's terms are worked out once, not once per target.
class PathFromHome {
 public:
  explicit PathFromHome(GeoPoint home);

  // The steps of the path computation to `target`. Never fails: where an angle is
  // undefined (coincident or antipodal positions, a pole, rounding past a cosine
  // of 1) it takes the value the neighbouring positions tend to.
  PathSteps Steps(GeoPoint target) const;
  PathResult To(GeoPoint target) const;

 private:
  // The longitude difference and the central angle.
  PathSteps Central(GeoPoint target, double& sinTarget) const;
  // The bearing, with sin c as given.
  void Bearing(PathSteps& steps, double sinTarget, double sinCentral) const;

  double lonRad_;  // of 360 - longitude
  double sinLat_;
  double cosLat_;
};

PathSteps ComputePathSteps(GeoPoint home, GeoPoint target);

// Great-circle distance and antenna bearing from `home` to `target`: a distance
// of 0 to 20000 km and a whole bearing of 0 to 360 for any finite positions.
// PathFromHome(home).To(target), for a single target.
PathResult ComputePath(GeoPoint home, GeoPoint target);

}  // namespace korvalinde
