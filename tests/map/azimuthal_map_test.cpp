// The azimuthal map on the emulated PC: land and sea filled where they are for
// centres all over the Earth, every adapter, the centres and contacts where the
// geometry degenerates, and the paths' ends.
#include "map/azimuthal_map.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "map/adapter_table.h"
#include "map/azimuthal_projection.h"
#include "support/map_pc.h"
#include "world_truth.h"

namespace korvalinde {
namespace {

using testing::MapPc;

constexpr int kGreen = 2;
constexpr int kLightBlue = 9;
constexpr int kWhite = 15;
constexpr GeoPoint kHannover{10, 52.3};

AzimuthalDisc VgaDisc(double radiusKm) { return DiscInFrame(3, 2, 395, 346, 640, 350, radiusKm); }

struct Picture {
  Picture(int adapter, GeoPoint home, double radiusKm, const std::vector<GeoPoint>& targets = {}) : pc(adapter) {
    DrawAzimuthalMap(pc.graphics(), home, radiusKm, targets);
  }
  MapPc pc;
};

bool NearALine(MapPc& pc, int x, int y, int reach) {
  for (int dy = -reach; dy <= reach; ++dy) {
    for (int dx = -reach; dx <= reach; ++dx) {
      if (pc.Pixel(x + dx, y + dy) == kWhite) return true;
    }
  }
  return false;
}

// Every pixel on a grid over the disc, a few pixels from any line, is green where
// the ray test finds land and light blue where it finds sea: a fill that ran
// through a gap in a coast would paint a whole ocean or continent wrong.
TEST(AzimuthalMap, LandAndSeaFilledWhereTheyAreFromCentresAllOverTheEarth) {
  const std::vector<GeoPoint> centres = {kHannover, {0, 90}, {0, -90}, {180, 0}, {0, 0}, {151.2, -33.9},
                                         {288.9, 42.4}, {139.7, 35.7}, {100, 65}, {300, -60}, {30, -80}, {200, 80}};
  for (const double radius : {20000.0, 5000.0}) {
    const AzimuthalDisc disc = VgaDisc(radius);
    for (const GeoPoint& centre : centres) {
      Picture picture(VGA, centre, radius);
      const AzimuthalProjection projection(centre);
      int checked = 0, wrong = 0;
      for (int gy = -9; gy <= 9; ++gy) {
        for (int gx = -13; gx <= 13; ++gx) {
          const double east = gx / 14.0 * radius, north = gy / 10.0 * radius;
          if (std::hypot(east, north) > 0.97 * radius) continue;
          const MapPixel p = disc.Pixel({east, north});
          if (NearALine(picture.pc, p.x, p.y, 2)) continue;
          // The place the pixel's centre shows.
          const GeoPoint place = projection.Unproject(
              {(p.x - disc.centreX) * radius / disc.radiusXPx, (disc.centreY - p.y) * radius / disc.radiusYPx});
          const bool land = testing::IsLandByRay(place.latitude, place.longitude);
          const int colour = picture.pc.Pixel(p.x, p.y);
          ++checked;
          if (colour != (land ? kGreen : kLightBlue)) {
            ++wrong;
            ADD_FAILURE() << "centre " << centre.longitude << " " << centre.latitude << " radius " << radius
                          << ": pixel " << p.x << "," << p.y << " (" << place.longitude << " " << place.latitude
                          << ") is " << colour << ", the place is " << (land ? "land" : "sea");
          }
        }
      }
      EXPECT_GT(checked, 150) << centre.longitude << " " << centre.latitude;
      EXPECT_EQ(wrong, 0);
    }
  }
}

// Zoomed in on the middle of a continent or an ocean no coast is in sight, and the
// nearest one far off decides.
TEST(AzimuthalMap, WithNoCoastInSightTheWholeDiscIsLandOrSea) {
  struct Case {
    GeoPoint centre;
    int colour;
  };
  for (const Case& c : {Case{{100, 60}, kGreen}, Case{{20, 20}, kGreen}, Case{{200, -30}, kLightBlue},
                        Case{{330, 30}, kLightBlue}}) {
    Picture picture(VGA, c.centre, 300);
    const AzimuthalDisc disc = VgaDisc(300);
    EXPECT_EQ(picture.pc.Pixel(disc.centreX + 40, disc.centreY + 30), c.colour) << c.centre.longitude;
    EXPECT_EQ(picture.pc.Pixel(disc.centreX - 90, disc.centreY - 20), c.colour) << c.centre.longitude;
  }
}

// Each adapter draws the edge and fills as the program's map fills it: green land
// only with colours, the sea as the adapter's sea fill.
TEST(AzimuthalMap, EveryAdapterDrawsItsDiscAndFills) {
  for (const AdapterRow& row : kAdapterTable) {
    Picture picture(row.driver, kHannover, 20000);
    const AzimuthalDisc disc = DiscInFrame(3, 2, 3 + static_cast<int>(std::lround(56 * row.mapScaleX)),
                                           2 + static_cast<int>(std::lround(43 * row.mapScaleY)), row.widthPx,
                                           row.heightPx, 20000);
    const int white = kWhite & picture.pc.graphics().GetMaxColor();
    const int top = static_cast<int>(std::lround(disc.centreY - disc.radiusYPx));
    EXPECT_EQ(picture.pc.Pixel(disc.centreX, top), white) << row.driver;
    // The centre's ring: the home marker.
    EXPECT_EQ(picture.pc.Pixel(disc.centreX + 1, disc.centreY), white) << row.driver;
    // The Sahara, 3500 km due south: green with colours, else the background.
    const MapPixel sahara = disc.Pixel(AzimuthalProjection::AlongBearing(180, 3500));
    EXPECT_EQ(picture.pc.Pixel(sahara.x, sahara.y), row.setsColours ? kGreen : 0) << row.driver;
    // The South Atlantic, 9000 km south-south-west.
    const MapPixel sea = disc.Pixel(AzimuthalProjection::AlongBearing(200, 9000));
    bool patterned = false;
    for (int dx = 0; dx < 8; ++dx) patterned |= picture.pc.Pixel(sea.x + dx, sea.y) != 0;
    if (row.setsColours) {
      EXPECT_EQ(picture.pc.Pixel(sea.x, sea.y), row.seaPattern == EMPTY_FILL ? 0 : kLightBlue) << row.driver;
    } else {
      EXPECT_EQ(patterned, row.seaPattern != EMPTY_FILL) << row.driver;
    }
  }
}

// The poles, the antimeridian, the equator, a contact at the centre, at the
// antipode and on the edge: a picture with its edge and its paths where they
// belong (the sanitizer build runs these).
TEST(AzimuthalMap, DegenerateCentresAndContactsGiveDefinedPictures) {
  for (const GeoPoint& centre : std::vector<GeoPoint>{{0, 90}, {0, -90}, {180, 0}, {360, 0}, {180, 89.999}}) {
    const GeoPoint antipode{std::fmod(centre.longitude + 180, 360), -centre.latitude};
    Picture picture(VGA, centre, 20000, {centre, antipode});
    const AzimuthalDisc disc = VgaDisc(20000);
    const int top = static_cast<int>(std::lround(disc.centreY - disc.radiusYPx));
    // The antipode's path runs due north to the edge.
    for (int y = top; y < disc.centreY; y += 7) EXPECT_EQ(picture.pc.Pixel(disc.centreX, y), kWhite) << y;
  }
  // A contact exactly on the edge of a zoomed map, and one just beyond it on the same
  // bearing, both end on the edge.
  const AzimuthalProjection projection(kHannover);
  const GeoPoint onEdge = projection.Unproject(AzimuthalProjection::AlongBearing(90, 600));
  const GeoPoint beyond = projection.Unproject(AzimuthalProjection::AlongBearing(135, 1200));
  Picture picture(VGA, kHannover, 600, {onEdge, beyond});
  const AzimuthalDisc disc = VgaDisc(600);
  for (const double bearing : {90.0, 135.0}) {
    const MapPixel end = disc.Pixel(AzimuthalProjection::AlongBearing(bearing, 600));
    // The marker's ring round the end.
    EXPECT_EQ(picture.pc.Pixel(end.x + 1, end.y), kWhite) << bearing;
    EXPECT_EQ(picture.pc.Pixel(end.x, end.y - 1), kWhite) << bearing;
    const MapPixel half = disc.Pixel(AzimuthalProjection::AlongBearing(bearing, 300));
    EXPECT_EQ(picture.pc.Pixel(half.x, half.y), kWhite) << bearing;
  }
}

TEST(AzimuthalMap, RingsEveryFiveThousandKmOrATenthOfTheRadius) {
  EXPECT_EQ(RingStepKm(20000), 5000);
  EXPECT_EQ(RingStepKm(600), 60);
  EXPECT_EQ(RingStepKm(12345), 1234.5);
  // The rings are dotted: pixels of the 10000 km ring due south, with gaps.
  Picture picture(VGA, {330, 30}, 20000);
  const AzimuthalDisc disc = VgaDisc(20000);
  int lit = 0;
  for (int dx = -12; dx <= 12; ++dx) {
    const MapPixel p = disc.Pixel(AzimuthalProjection::AlongBearing(180, 10000));
    lit += picture.pc.Pixel(p.x + dx, p.y) == kWhite;
  }
  EXPECT_GT(lit, 3);
  EXPECT_LT(lit, 20);
}

}  // namespace
}  // namespace korvalinde
