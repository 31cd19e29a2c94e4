/*
 * Hands out one outline's slice of the shared table without copying, and converts its points for
 * projecting.
 */
#include "map/coastline_table.h"

#include <cstddef>

namespace korvalinde {

std::span<const CoastPoint> OutlinePoints(const MapOutline& outline) {
  // The + 1 counts the inclusive end: 10 to 12 gives 3 points.
  return CoastlineTable().subspan(static_cast<std::size_t>(outline.first),
                                  static_cast<std::size_t>(outline.last - outline.first + 1));
}

// GeoPoint takes longitude first, so the order swaps.
GeoPoint ToGeoPoint(const CoastPoint& point) { return GeoPoint{point.longitude, point.latitude}; }

}  // namespace korvalinde
