#pragma once
// The world map's coasts and lake shores: closed rings of points, each running
// with the land on its left. Only read, never written.

#include <span>

#include "map/coastline_table.h"

namespace korvalinde {

inline constexpr int kWorldPointCount = 51616;
inline constexpr int kWorldRingCount = 809;

// Degrees North and degrees East, West longitudes as -W (-180 to 180); each ring
// repeats its first point as its last.
std::span<const CoastPoint, kWorldPointCount> WorldCoastTable();

// The rings, as first and last index into the table, both inclusive.
std::span<const MapOutline, kWorldRingCount> WorldCoastRings();

// The points of one ring, first to last.
std::span<const CoastPoint> WorldRingPoints(const MapOutline& ring);

}  // namespace korvalinde
