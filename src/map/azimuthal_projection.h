#pragma once
// The azimuthal equidistant projection centred on the own station, on the
// program's sphere: every great circle through the centre is a straight line, its
// direction the bearing and the distance from the centre the distance along it.

#include "common/records.h"

namespace korvalinde {

// Kilometres east and north of the centre on the projection's plane.
struct PlanePoint {
  double eastKm = 0.0;
  double northKm = 0.0;
};

// A position as a vector from the Earth's centre: x towards 0 degrees East on the
// equator, y towards 90 East, z towards the North Pole.
struct EarthVector {
  double x = 0.0;
  double y = 0.0;
  double z = 0.0;
};

// The unit vector of a position.
EarthVector EarthVectorOf(GeoPoint point);

// The antipode's distance from every centre: half the great circle.
double AntipodeKm();

class AzimuthalProjection {
 public:
  explicit AzimuthalProjection(GeoPoint centre);

  // Any finite position; the centre gives (0, 0), the antipode the point of the
  // edge due north, where every direction meets.
  PlanePoint Project(GeoPoint point) const;
  // The same for the position a vector points to, of any length above 0: the way
  // for points whose vectors are worked out once.
  PlanePoint Project(const EarthVector& v) const;

  // The position that projects to `p`, longitude 0 up to 360.
  GeoPoint Unproject(PlanePoint p) const;

  // Where the great circle from the centre at `bearingDeg` (clockwise from north)
  // is `distanceKm` from the centre.
  static PlanePoint AlongBearing(double bearingDeg, double distanceKm);

 private:
  double lonRad_;
  double sinLat_;
  double cosLat_;
  double sinLon_;
  double cosLon_;
};

double DistanceFromCentreKm(PlanePoint p);

// A point beyond `radiusKm` moved in along its own direction onto that circle;
// one within it unchanged.
PlanePoint OntoDisc(PlanePoint p, double radiusKm);

// The disc on the screen: its centre pixel and the half axes of its edge, which
// stands for `radiusKm`. The half axes differ as the adapter's pixels are higher
// than wide, so that the disc is round on the monitor.
struct AzimuthalDisc {
  int centreX = 0;
  int centreY = 0;
  double radiusXPx = 0.0;
  double radiusYPx = 0.0;
  double radiusKm = 0.0;

  // The screen position of a plane point, not rounded.
  double ScreenX(PlanePoint p) const;
  double ScreenY(PlanePoint p) const;
  // The pixel, each coordinate rounded half away from zero.
  MapPixel Pixel(PlanePoint p) const;
  // The same for a screen position already worked out.
  MapPixel PixelAt(double screenX, double screenY) const;
};

// The disc inside the map frame from (left, top) to (right, bottom) on a screen
// of `widthPx` x `heightPx` shown at 4:3, with room outside its edge for a letter
// of the 8x8 font at each compass point.
AzimuthalDisc DiscInFrame(int left, int top, int right, int bottom, int widthPx, int heightPx, double radiusKm);

}  // namespace korvalinde
