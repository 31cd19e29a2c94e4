#pragma once
// The map's built-in outlines: coasts, islands, lakes and land borders, drawn as
// polylines in table order. Only read, never written.

#include <span>

#include "common/records.h"

namespace korvalinde {

inline constexpr int kCoastPointCount = 1457;
inline constexpr int kMapOutlineCount = 56;

// Degrees North, degrees East. Outlines 1 to 5 hold a West longitude W as 360 - W,
// the others as -W; WrapLongitude brings both to the same place.
struct CoastPoint {
  double latitude = 0.0;
  double longitude = 0.0;
};

// One polyline over the table's indices first to last, both inclusive.
struct MapOutline {
  int first = 0;
  int last = 0;
};

// All points, index 0 to 1456.
std::span<const CoastPoint, kCoastPointCount> CoastlineTable();

// The outlines in drawing order; together they cover the table without gap or
// overlap.
std::span<const MapOutline, kMapOutlineCount> MapOutlines();

// The points of one outline, first to last.
std::span<const CoastPoint> OutlinePoints(const MapOutline& outline);

// A table point in the form ProjectToMap takes.
GeoPoint ToGeoPoint(const CoastPoint& point);

}  // namespace korvalinde
