#include "map/azimuthal_projection.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "common/rounding.h"
#include "geometry/path.h"

namespace korvalinde {
namespace {

// The projection is drawn, not shown as a figure: it takes pi / 180 itself, not the
// path figures' shortened factor, and differs from them by well under a pixel.
constexpr double kRadPerDeg = std::numbers::pi / 180;

// A letter of the 8x8 font and a gap of three pixels beside the edge.
constexpr int kCompassRoom = 12;

// About a metre on the program's sphere.
constexpr double kAntipodeAcross = 1e-7;

}  // namespace

double AntipodeKm() { return std::numbers::pi * kEarthRadiusKm; }

EarthVector EarthVectorOf(GeoPoint point) {
  const double lat = point.latitude * kRadPerDeg;
  const double lon = point.longitude * kRadPerDeg;
  const double cosLat = std::cos(lat);
  return {cosLat * std::cos(lon), cosLat * std::sin(lon), std::sin(lat)};
}

AzimuthalProjection::AzimuthalProjection(GeoPoint centre)
    : lonRad_(centre.longitude * kRadPerDeg),
      sinLat_(std::sin(centre.latitude * kRadPerDeg)),
      cosLat_(std::cos(centre.latitude * kRadPerDeg)),
      sinLon_(std::sin(lonRad_)),
      cosLon_(std::cos(lonRad_)) {}

PlanePoint AzimuthalProjection::Project(GeoPoint point) const { return Project(EarthVectorOf(point)); }

// The vector in the frame of the centre: east, north and up. The angle from up is
// the distance, the direction in the east-north plane the bearing; atan2 keeps both
// exact near the centre and near the antipode, and takes the vector at any length.
PlanePoint AzimuthalProjection::Project(const EarthVector& v) const {
  const double towardsCentre = cosLon_ * v.x + sinLon_ * v.y;
  const double east = cosLon_ * v.y - sinLon_ * v.x;
  const double north = cosLat_ * v.z - sinLat_ * towardsCentre;
  const double up = sinLat_ * v.z + cosLat_ * towardsCentre;
  const double across = std::sqrt(east * east + north * north);
  const double distanceKm = std::atan2(across, up) * kEarthRadiusKm;
  // Within a metre of the antipode the direction is rounding noise; the antipode is
  // put due north, so that it has one place on the edge.
  if (up < 0 && across < kAntipodeAcross * std::sqrt(across * across + up * up)) return {0.0, distanceKm};
  if (across == 0.0) return {0.0, 0.0};
  return {distanceKm * east / across, distanceKm * north / across};
}

GeoPoint AzimuthalProjection::Unproject(PlanePoint p) const {
  const double c = DistanceFromCentreKm(p) / kEarthRadiusKm;
  const double bearing = std::atan2(p.eastKm, p.northKm);
  const double sinLat = std::clamp(sinLat_ * std::cos(c) + cosLat_ * std::sin(c) * std::cos(bearing), -1.0, 1.0);
  // This form of the longitude stays exact with the centre at a pole.
  const double dLon = std::atan2(std::sin(bearing) * std::sin(c),
                                 cosLat_ * std::cos(c) - sinLat_ * std::sin(c) * std::cos(bearing));
  double lon = (lonRad_ + dLon) / kRadPerDeg;
  lon = std::fmod(lon, 360.0);
  if (lon < 0) lon += 360.0;
  return {lon, std::asin(sinLat) / kRadPerDeg};
}

PlanePoint AzimuthalProjection::AlongBearing(double bearingDeg, double distanceKm) {
  const double b = bearingDeg * kRadPerDeg;
  return {distanceKm * std::sin(b), distanceKm * std::cos(b)};
}

double DistanceFromCentreKm(PlanePoint p) { return std::sqrt(p.eastKm * p.eastKm + p.northKm * p.northKm); }

PlanePoint OntoDisc(PlanePoint p, double radiusKm) {
  const double d = DistanceFromCentreKm(p);
  if (d <= radiusKm) return p;
  return {p.eastKm * radiusKm / d, p.northKm * radiusKm / d};
}

double AzimuthalDisc::ScreenX(PlanePoint p) const { return centreX + p.eastKm * (radiusXPx / radiusKm); }

double AzimuthalDisc::ScreenY(PlanePoint p) const { return centreY - p.northKm * (radiusYPx / radiusKm); }

MapPixel AzimuthalDisc::Pixel(PlanePoint p) const { return PixelAt(ScreenX(p), ScreenY(p)); }

MapPixel AzimuthalDisc::PixelAt(double screenX, double screenY) const {
  return {ClampToPixel(Round(screenX)), ClampToPixel(Round(screenY))};
}

AzimuthalDisc DiscInFrame(int left, int top, int right, int bottom, int widthPx, int heightPx, double radiusKm) {
  AzimuthalDisc disc;
  disc.centreX = (left + right) / 2;
  disc.centreY = (top + bottom) / 2;
  disc.radiusKm = radiusKm;
  // A pixel's width over its height on a 4:3 monitor: the vertical half axis in
  // pixels for each pixel of the horizontal one.
  const double pixelAspect = (4.0 * heightPx) / (3.0 * widthPx);
  const double widest = (right - left) / 2 - kCompassRoom;
  const double highest = (bottom - top) / 2 - kCompassRoom;
  disc.radiusXPx = std::max(0.0, std::min(widest, highest / pixelAspect));
  disc.radiusYPx = disc.radiusXPx * pixelAspect;
  return disc;
}

}  // namespace korvalinde
