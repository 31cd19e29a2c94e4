#pragma once

#include "common/records.h"

namespace korvalinde {

// The map's extent: 11 degrees West to 45 degrees East, 73 down to 30 degrees North.
inline constexpr double mapWestLon = -11.0;
inline constexpr double mapNorthLat = 73.0;
inline constexpr double mapWidthDeg = 56.0;
inline constexpr double mapHeightDeg = 43.0;
inline constexpr double mapEastLon = mapWestLon + mapWidthDeg;
inline constexpr double mapSouthLat = mapNorthLat - mapHeightDeg;
// The screen pixel of the map's north-west corner.
inline constexpr int mapOriginX = 3;
inline constexpr int mapOriginY = 2;

// lon - 360 when lon is above 180, else lon.
double WrapLongitude(double lon);

MapPixel ProjectToMap(GeoPoint point, double mapScaleX, double mapScaleY);

// The home marker's pixel: the same offsets from the map's corner, truncated where
// ProjectToMap rounds, so the marker may sit one pixel left of or above the start
// of a path line.
MapPixel ProjectToMapTruncated(GeoPoint point, double mapScaleX, double mapScaleY);

// The same rule for a place given as map column (degrees east of the west edge)
// and map row (degrees south of the north edge).
MapPixel MapColumnRowToPixel(double column, double row, double mapScaleX, double mapScaleY);

}  // namespace korvalinde
