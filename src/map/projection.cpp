#include "map/projection.h"

#include <cstdint>

#include "common/rounding.h"

namespace korvalinde {

double WrapLongitude(double lon) { return lon > 180.0 ? lon - 360.0 : lon; }

// The scale multiplies the whole offset from the edge before rounding; rounding the
// two parts separately would move points by a pixel.
MapPixel MapColumnRowToPixel(double column, double row, double mapScaleX, double mapScaleY) {
  return MapPixel{ClampToPixel(mapOriginX + Round(column * mapScaleX)),
                  ClampToPixel(mapOriginY + Round(row * mapScaleY))};
}

MapPixel ProjectToMap(GeoPoint point, double mapScaleX, double mapScaleY) {
  const double column = WrapLongitude(point.longitude) - mapWestLon;
  const double row = mapNorthLat - point.latitude;
  return MapColumnRowToPixel(column, row, mapScaleX, mapScaleY);
}

}  // namespace korvalinde
