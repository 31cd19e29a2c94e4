// The map projection: the worked pixels for the three scale pairs, the wrap of
// longitudes and the order of sum, scale, rounding and offset.

#include "map/projection.h"

#include <gtest/gtest.h>

#include <cmath>

namespace korvalinde {
namespace {

struct ScalePair {
  double x, y;
};
constexpr ScalePair kScales[3] = {{7.0, 4.4}, {7.0, 8.0}, {8.0, 8.0}};

struct Worked {
  double longitude, latitude;
  int pixels[3][2];  // for each scale pair
};

TEST(ProjectToMap, GivesTheWorkedPixelsForEveryScalePair) {
  const Worked cases[] = {
      {349.0, 73.0, {{3, 2}, {3, 2}, {3, 2}}},                        // north-west corner, 11 W
      {45.0, 30.0, {{395, 191}, {395, 346}, {451, 346}}},             // south-east corner
      {8.041666, 50.020833, {{136, 103}, {136, 186}, {155, 186}}},    // JO40AA
      {359.791666, 51.479166, {{79, 97}, {79, 174}, {89, 174}}},      // IO91XL, west of Greenwich
      {2.5, 57.5, {{98, 70}, {98, 126}, {111, 126}}},                 // column 13.5: a half rounds up
  };
  for (const Worked& c : cases) {
    for (int s = 0; s < 3; ++s) {
      const MapPixel p = ProjectToMap({c.longitude, c.latitude}, kScales[s].x, kScales[s].y);
      EXPECT_EQ(p.x, c.pixels[s][0]) << c.longitude << ", " << c.latitude << " at " << kScales[s].x;
      EXPECT_EQ(p.y, c.pixels[s][1]) << c.longitude << ", " << c.latitude << " at " << kScales[s].y;
    }
  }
}

TEST(ProjectToMap, PutsTheMapEdgesOnTheFrame) {
  const int east[3] = {395, 395, 451};
  const int south[3] = {191, 346, 346};
  for (int s = 0; s < 3; ++s) {
    const MapPixel corner = MapColumnRowToPixel(mapWidthDeg, mapHeightDeg, kScales[s].x, kScales[s].y);
    EXPECT_EQ(corner.x, east[s]);
    EXPECT_EQ(corner.y, south[s]);
    const MapPixel origin = MapColumnRowToPixel(0.0, 0.0, kScales[s].x, kScales[s].y);
    EXPECT_EQ(origin.x, mapOriginX);
    EXPECT_EQ(origin.y, mapOriginY);
  }
}

TEST(WrapLongitude, WrapsOnlyAbove180) {
  const struct {
    double in, out;
  } cases[] = {
      {180.0, 180.0}, {180.5, -179.5}, {355.0, -5.0}, {360.0, 0.0},
      {-5.0, -5.0},   {-180.0, -180.0}, {0.0, 0.0},   {179.999, 179.999},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(WrapLongitude(c.in), c.out) << c.in;
}

TEST(ProjectToMap, TreatsBothWestLongitudeFormsAlike) {
  for (const ScalePair& s : kScales) {
    EXPECT_EQ(ProjectToMap({355.0, 50.0}, s.x, s.y).x, ProjectToMap({-5.0, 50.0}, s.x, s.y).x);
    EXPECT_EQ(ProjectToMap({349.67, 52.17}, s.x, s.y).x, ProjectToMap({-10.33, 52.17}, s.x, s.y).x);
  }
  EXPECT_EQ(ProjectToMap({355.0, 50.0}, 7.0, 8.0).x, 3 + 42);  // map column 6
}

TEST(ProjectToMap, DoesNotClip) {
  // 180 is not wrapped: column 191 lies far east of the frame.
  EXPECT_EQ(ProjectToMap({180.0, 50.0}, 7.0, 8.0).x, 1340);
  EXPECT_EQ(ProjectToMap({180.5, 50.0}, 7.0, 8.0).x, 3 + std::lround(-168.5 * 7.0));
  // Just west of the frame: Round(-0.7) is -1, one pixel left of the frame line.
  EXPECT_EQ(MapColumnRowToPixel(-0.1, 0.0, 7.0, 8.0).x, 2);
  EXPECT_EQ(ProjectToMap({348.9, 73.0}, 7.0, 8.0).x, 2);
  // North of 73 N lies above the frame's top line.
  EXPECT_LT(ProjectToMap({0.0, 73.5}, 7.0, 8.0).y, 2);
  EXPECT_EQ(ProjectToMap({0.0, 30.0}, 7.0, 4.4).y, 191);
}

// The difference is formed first, then scaled, then rounded: 0.125 rows at 4.4 is
// 0.55 and gives row 3, where rounding 73 x 4.4 and 72.875 x 4.4 apart would give 2.
TEST(ProjectToMap, RoundsTheScaledDifferenceHalvesAwayFromZero) {
  EXPECT_EQ(ProjectToMap({0.0, 72.875}, 7.0, 4.4).y, 3);
  EXPECT_EQ(MapColumnRowToPixel(13.5, 0.0, 7.0, 8.0).x, 98);       // 94.5 up
  EXPECT_EQ(MapColumnRowToPixel(-13.5, 0.0, 7.0, 8.0).x, 3 - 95);  // -94.5 down
  EXPECT_EQ(MapColumnRowToPixel(0.0, 36.5, 7.0, 4.4).y, 2 + 161);  // 160.6
}

// The home marker's rule truncates the same scaled offsets toward zero: on either
// side of the west edge, and where rounding goes up.
TEST(ProjectToMapTruncated, TruncatesWhereProjectToMapRounds) {
  EXPECT_EQ(ProjectToMapTruncated({0.0, 72.875}, 7.0, 4.4).y, 2);             // 0.55 down
  EXPECT_EQ(ProjectToMapTruncated({2.5, 73.0}, 7.0, 8.0).x, 3 + 94);          // 94.5 down
  EXPECT_EQ(ProjectToMapTruncated({348.9, 73.0}, 7.0, 8.0).x, 3);             // -0.7 up to 0
  EXPECT_EQ(ProjectToMapTruncated({355.0, 50.0}, 7.0, 8.0).x, ProjectToMapTruncated({-5.0, 50.0}, 7.0, 8.0).x);
  EXPECT_EQ(ProjectToMapTruncated({1e30, -1e308}, 7.0, 8.0).x, 32767);       // clamped as the line is
}

// Every longitude from -180 to 360 and latitude from -90 to 90 fits the 16-bit
// pixel at every scale pair in use.
TEST(ProjectToMap, ResultsFitSixteenBitsOverTheWholeGlobe) {
  for (const ScalePair& s : kScales) {
    for (double lon = -180.0; lon <= 360.0; lon += 0.5) {
      for (double lat = -90.0; lat <= 90.0; lat += 15.0) {
        const MapPixel p = ProjectToMap({lon, lat}, s.x, s.y);
        ASSERT_EQ(p.x, 3 + std::lround((WrapLongitude(lon) + 11.0) * s.x)) << lon;
        ASSERT_EQ(p.y, 2 + std::lround((73.0 - lat) * s.y)) << lat;
      }
    }
  }
}

}  // namespace
}  // namespace korvalinde
