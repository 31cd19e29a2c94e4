#pragma once
// Land or sea from the world table by the plain ray test, independent of how the map
// decides it: the meridian from a place north to the pole (in the Arctic Ocean)
// crosses the coasts an odd number of times from land, an even number from the sea.

#include <optional>
#include <vector>

#include "map/world_table.h"

namespace korvalinde::testing {

struct RayCrossings {
  int count = 0;
  // Whether the coast crossed nearest to the place runs west there: with the land
  // on its left, the land is then south of it.
  std::optional<bool> firstRunsWest;
};

// -180 up to 180.
inline double Wrapped(double lon) {
  while (lon >= 180) lon -= 360;
  while (lon < -180) lon += 360;
  return lon;
}

struct CoastSegment {
  double latA, lonA, latB, stepLon;  // stepLon: from A to B the short way
};

inline const std::vector<CoastSegment>& CoastSegments() {
  static const std::vector<CoastSegment> segments = [] {
    std::vector<CoastSegment> all;
    for (const MapOutline& ring : WorldCoastRings()) {
      const auto points = WorldRingPoints(ring);
      for (std::size_t i = 1; i < points.size(); ++i) {
        all.push_back({points[i - 1].latitude, points[i - 1].longitude, points[i].latitude,
                       Wrapped(points[i].longitude - points[i - 1].longitude)});
      }
    }
    return all;
  }();
  return segments;
}

inline RayCrossings CrossingsNorthOf(double latitude, double longitude) {
  RayCrossings result;
  double nearest = 1e9;
  // Off the table's two-decimal meridians, so that the ray never meets a vertex.
  const double lon = Wrapped(longitude + 1e-6);
  for (const CoastSegment& s : CoastSegments()) {
    const double da = Wrapped(s.lonA - lon);
    const double db = da + s.stepLon;
    if ((da < 0) == (db < 0)) continue;
    const double lat = s.latA + (s.latB - s.latA) * (0 - da) / (db - da);
    if (lat <= latitude) continue;
    ++result.count;
    if (lat - latitude < nearest) {
      nearest = lat - latitude;
      result.firstRunsWest = db < da;
    }
  }
  return result;
}

inline bool IsLandByRay(double latitude, double longitude) { return CrossingsNorthOf(latitude, longitude).count % 2 == 1; }

}  // namespace korvalinde::testing
