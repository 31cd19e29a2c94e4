#include "map/projection.h"

#include <cstdint>

#include "common/rounding.h"

namespace korvalinde {

namespace {

// Degrees east of the map's west edge and south of its north edge.
struct MapOffset {
  double column;
  double row;
};

MapOffset OffsetOf(GeoPoint point) {
  return {WrapLongitude(point.longitude) - mapWestLon, mapNorthLat - point.latitude};
}

}  // namespace

double WrapLongitude(double lon) { return lon > 180.0 ? lon - 360.0 : lon; }

// The scale multiplies the whole offset from the edge before rounding; rounding the
// two parts separately would move points by a pixel.
MapPixel MapColumnRowToPixel(double column, double row, double mapScaleX, double mapScaleY) {
  return MapPixel{ClampToPixel(mapOriginX + Round(column * mapScaleX)),
                  ClampToPixel(mapOriginY + Round(row * mapScaleY))};
}

MapPixel ProjectToMap(GeoPoint point, double mapScaleX, double mapScaleY) {
  const MapOffset offset = OffsetOf(point);
  return MapColumnRowToPixel(offset.column, offset.row, mapScaleX, mapScaleY);
}

MapPixel ProjectToMapTruncated(GeoPoint point, double mapScaleX, double mapScaleY) {
  const MapOffset offset = OffsetOf(point);
  return MapPixel{ClampToPixel(mapOriginX + Trunc(offset.column * mapScaleX)),
                  ClampToPixel(mapOriginY + Trunc(offset.row * mapScaleY))};
}

}  // namespace korvalinde
