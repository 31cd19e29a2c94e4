// The built-in outline table: its layout, the rows the map depends on, value ranges
// and resolution, and that the committed data is what the generator makes.

#include "map/coastline_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "map/projection.h"
#include "generated_data.h"

namespace korvalinde {
namespace {

// What one outline must look like. The number counts from 1, while first and last are indexes from
// 0 into the whole point table, both inclusive. Points are written latitude first, the other way
// round from GeoPoint.
struct OutlineRow {
  int number, first, last;
  bool closed;
  CoastPoint firstPoint, lastPoint;
};

// Each row begins one past the end of the row before, so a point added to one outline moves the
// indexes of the outlines after it. Row 1 runs from 0 to 4: five points, four segments, the last
// point repeating the first.
const OutlineRow kLayout[kMapOutlineCount] = {
    {1, 0, 4, true, {62.08, 352.58}, {62.08, 352.58}},
    {2, 5, 10, true, {57.58, 352.75}, {57.58, 352.75}},
    {3, 11, 99, true, {50.08, 354.42}, {50.08, 354.42}},
    {4, 100, 129, true, {52.17, 349.67}, {52.17, 349.67}},
    {5, 130, 138, false, {54.10, 353.70}, {55.10, 352.80}},
    {6, 139, 800, false, {68.50, 45.00}, {30.00, -9.56}},
    {7, 801, 809, false, {36.90, 8.50}, {30.00, 10.00}},
    {8, 810, 819, false, {35.00, -2.00}, {30.00, -2.20}},
    {9, 820, 825, true, {39.58, 2.25}, {39.58, 2.25}},
    {10, 826, 841, false, {37.30, -7.40}, {42.00, -8.80}},
    {11, 842, 849, false, {42.20, 3.00}, {43.30, -1.70}},
    {12, 850, 859, true, {42.50, 8.67}, {42.50, 8.67}},
    {13, 860, 875, true, {40.92, 8.17}, {40.92, 8.17}},
    {14, 876, 892, true, {37.92, 12.33}, {37.92, 12.33}},
    {15, 893, 908, true, {37.75, 21.08}, {37.75, 21.08}},
    {16, 909, 923, true, {35.17, 23.50}, {35.17, 23.50}},
    {17, 924, 928, true, {36.17, 27.67}, {36.17, 27.67}},
    {18, 929, 941, true, {35.00, 32.25}, {35.00, 32.25}},
    {19, 942, 966, false, {43.80, 8.00}, {51.00, 2.80}},
    {20, 967, 971, false, {49.40, 6.40}, {49.50, 5.90}},
    {21, 972, 979, false, {50.10, 6.30}, {51.20, 3.50}},
    {22, 980, 990, false, {45.80, 13.50}, {46.00, 7.20}},
    {23, 991, 996, false, {46.80, 10.80}, {47.60, 7.70}},
    {24, 997, 1010, false, {46.50, 13.50}, {48.80, 13.80}},
    {25, 1011, 1031, false, {47.60, 9.80}, {53.90, 10.80}},
    {26, 1032, 1042, false, {50.20, 12.20}, {53.80, 14.20}},
    {27, 1043, 1044, false, {54.90, 8.70}, {54.80, 9.80}},
    {28, 1045, 1050, true, {55.47, 9.75}, {55.47, 9.75}},
    {29, 1051, 1059, true, {55.70, 11.08}, {55.70, 11.08}},
    {30, 1060, 1065, true, {54.83, 11.00}, {54.83, 11.00}},
    {31, 1066, 1072, true, {57.50, 18.08}, {57.50, 18.08}},
    {32, 1073, 1078, true, {58.33, 21.83}, {58.33, 21.83}},
    {33, 1079, 1083, true, {58.88, 22.33}, {58.88, 22.33}},
    {34, 1084, 1124, false, {59.10, 11.20}, {69.80, 30.90}},
    {35, 1125, 1133, false, {65.90, 24.10}, {69.10, 20.60}},
    {36, 1134, 1151, false, {60.60, 27.80}, {69.10, 28.70}},
    {37, 1152, 1166, true, {61.08, 30.00}, {61.08, 30.00}},
    {38, 1167, 1183, true, {61.75, 34.50}, {61.75, 34.50}},
    {39, 1184, 1212, false, {50.90, 14.90}, {54.50, 19.70}},
    {40, 1213, 1221, false, {55.90, 21.00}, {56.00, 21.00}},
    {41, 1222, 1229, false, {55.80, 26.30}, {58.00, 24.40}},
    {42, 1230, 1233, false, {57.75, 27.50}, {59.60, 28.10}},
    {43, 1234, 1241, false, {48.10, 17.20}, {49.20, 22.30}},
    {44, 1242, 1251, false, {46.70, 16.10}, {48.50, 22.20}},
    {45, 1252, 1270, false, {42.00, 19.40}, {46.20, 20.30}},
    {46, 1271, 1273, false, {39.70, 20.20}, {40.80, 21.00}},
    {47, 1274, 1277, false, {40.80, 26.10}, {41.80, 26.60}},
    {48, 1278, 1286, false, {41.20, 22.80}, {41.90, 28.10}},
    {49, 1287, 1299, false, {45.50, 29.60}, {47.80, 22.60}},
    {50, 1300, 1307, false, {44.20, 22.80}, {43.80, 28.40}},
    {51, 1308, 1400, true, {42.50, 27.50}, {42.50, 27.50}},
    {52, 1401, 1420, false, {32.80, 35.10}, {35.80, 35.90}},
    {53, 1421, 1435, false, {37.10, 42.40}, {41.70, 41.50}},
    {54, 1436, 1440, false, {33.30, 35.50}, {34.50, 35.80}},
    {55, 1441, 1445, false, {30.00, 38.10}, {33.10, 38.80}},
    {56, 1446, 1456, false, {31.30, 34.00}, {33.00, 35.10}},
};

bool Same(double a, double b) { return std::fabs(a - b) < 1e-9; }
// Longitudes are compared as written, without wrapping: 352.58 and -7.42 are the same meridian but
// not the same here. A changed form therefore fails the layout test as well.
bool Same(const CoastPoint& a, const CoastPoint& b) {
  return Same(a.latitude, b.latitude) && Same(a.longitude, b.longitude);
}
std::string Text(const CoastPoint& p) {
  std::ostringstream s;
  s << "(" << p.latitude << ", " << p.longitude << ")";
  return s.str();
}

TEST(CoastlineTable, HasTheOutlinesInDrawingOrderWithTheirEndsAndCounts) {
  const auto outlines = MapOutlines();
  const auto points = CoastlineTable();
  ASSERT_EQ(points.size(), 1457u);
  // The sizes are asserted before the loop because it indexes both tables with numbers taken from
  // the rows and the outlines.
  ASSERT_EQ(outlines.size(), 56u);
  for (const OutlineRow& row : kLayout) {
    SCOPED_TRACE("outline " + std::to_string(row.number));
    const MapOutline& outline = outlines[static_cast<std::size_t>(row.number - 1)];
    EXPECT_EQ(outline.first, row.first);
    EXPECT_EQ(outline.last, row.last);
    EXPECT_EQ(OutlinePoints(outline).size(), static_cast<std::size_t>(row.last - row.first + 1));
    const CoastPoint& first = points[static_cast<std::size_t>(outline.first)];
    const CoastPoint& last = points[static_cast<std::size_t>(outline.last)];
    EXPECT_TRUE(Same(first, row.firstPoint)) << Text(first);
    EXPECT_TRUE(Same(last, row.lastPoint)) << Text(last);
    // This works both ways: an open outline must not end on its first point. Outline 40 ends only
    // 0.1 degrees from where it began and still counts as open.
    EXPECT_EQ(Same(first, last), row.closed) << "closed outlines repeat their first point";
  }
}

// expectedFirst carries the end of one outline to the start of the next, which finds gaps and
// overlaps in order, while uses counts the visits to each point on its own. The literal 1457 and
// kCoastPointCount are checked separately, so a change of the constant alone is noticed.
TEST(CoastlineTable, OutlinesCoverEveryIndexOnce) {
  std::vector<int> uses(kCoastPointCount, 0);
  int expectedFirst = 0;
  int total = 0;
  for (const MapOutline& outline : MapOutlines()) {
    EXPECT_EQ(outline.first, expectedFirst) << "gap or overlap before this outline";
    ASSERT_GE(outline.last, outline.first + 1) << "an outline is at least one segment";
    for (int i = outline.first; i <= outline.last; ++i) ++uses[static_cast<std::size_t>(i)];
    total += outline.last - outline.first + 1;
    expectedFirst = outline.last + 1;
  }
  EXPECT_EQ(total, 1457);
  EXPECT_EQ(expectedFirst, kCoastPointCount);
  EXPECT_TRUE(std::all_of(uses.begin(), uses.end(), [](int n) { return n == 1; }));
  // Points 138 and 139 end one outline and begin the next: nothing joins them.
  EXPECT_EQ(MapOutlines()[4].last, 138);
  EXPECT_EQ(MapOutlines()[5].first, 139);
}

void ExpectRows(int outlineNumber, const std::vector<CoastPoint>& rows) {
  const auto points = OutlinePoints(MapOutlines()[static_cast<std::size_t>(outlineNumber - 1)]);
  // A failed assertion returns from this helper only, so the caller goes on to its next outline.
  // The sizes must agree before the loop, which indexes both lists.
  ASSERT_EQ(points.size(), rows.size()) << "outline " << outlineNumber;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_TRUE(Same(points[i], rows[i])) << "outline " << outlineNumber << " point " << i << ": "
                                          << Text(points[i]);
  }
}

// The rows cover the different shapes: a closed ring with longitudes in the 0 to 360 form, an open
// line with negative ones, and a line of two points, the fewest an outline may have.
TEST(CoastlineTable, HoldsTheTellingRows) {
  ExpectRows(1, {{62.08, 352.58}, {62.00, 353.08}, {62.37, 353.67}, {62.30, 352.75}, {62.08, 352.58}});
  ExpectRows(8, {{35.0, -2.0}, {34.6, -1.8}, {33.8, -1.7}, {33.0, -1.4}, {32.7, -1.1},
                 {32.2, -1.2}, {32.0, -2.0}, {31.8, -2.7}, {31.2, -2.9}, {30.0, -2.2}});
  ExpectRows(27, {{54.9, 8.7}, {54.8, 9.8}});
  EXPECT_EQ(OutlinePoints(MapOutlines()[45]).size(), 3u);  // outline 46
}

TEST(CoastlineTable, WritesWestLongitudesInEachOutlinesForm) {
  const auto outlines = MapOutlines();
  for (int n = 1; n <= kMapOutlineCount; ++n) {
    for (const CoastPoint& p : OutlinePoints(outlines[static_cast<std::size_t>(n - 1)])) {
      // The first five outlines write west longitudes as 349.67 to 359.92 and the others write
      // them as negative numbers. Code that compares or draws the raw values has to wrap them
      // first, as the next test does.
      if (n <= 5) {
        EXPECT_TRUE((p.longitude >= 349.67 - 1e-9 && p.longitude <= 359.92 + 1e-9) ||
                    (p.longitude >= 0.0 && p.longitude <= 1.83 + 1e-9))
            << "outline " << n << " " << Text(p);
      } else {
        EXPECT_LE(p.longitude, 45.0 + 1e-9) << "outline " << n << " " << Text(p);
        if (p.longitude < 0.0) {
          EXPECT_TRUE(p.longitude >= -9.92 - 1e-9 && p.longitude <= -0.25 + 1e-9)
              << "outline " << n << " " << Text(p);
        }
      }
    }
  }
}

TEST(CoastlineTable, StaysWithinTheMapButForOneLatitudeOnTheBottomLine) {
  double latMin = 90, latMax = -90, lonMin = 360, lonMax = -360;
  for (const CoastPoint& p : CoastlineTable()) {
    const double lon = WrapLongitude(p.longitude);
    latMin = std::min(latMin, p.latitude);
    latMax = std::max(latMax, p.latitude);
    lonMin = std::min(lonMin, lon);
    lonMax = std::max(lonMax, lon);
    EXPECT_TRUE(lon >= mapWestLon && lon <= mapWestLon + mapWidthDeg) << Text(p);
    EXPECT_LE(p.latitude, mapNorthLat) << Text(p);
    // A point below the bottom edge is allowed if it still rounds onto the frame's bottom line. At
    // 0.05 degrees below, it is 0.22 pixels off at a scale of 4.4 and 0.4 at 8.0, both under half
    // a pixel. The 7.0 is the horizontal scale and has no part in the y compared here.
    if (p.latitude < mapNorthLat - mapHeightDeg) {
      for (const double scaleY : {4.4, 8.0}) {
        EXPECT_EQ(ProjectToMap(ToGeoPoint(p), 7.0, scaleY).y,
                  mapOriginY + std::lround(mapHeightDeg * scaleY))
            << Text(p) << " is off the frame's bottom line at " << scaleY;
      }
    }
  }
  EXPECT_DOUBLE_EQ(latMin, 29.95);
  EXPECT_DOUBLE_EQ(latMax, 71.17);
  // This one needs a tolerance: taking 360 from 349.67 keeps the rounding error of the larger
  // number, which is too big for EXPECT_DOUBLE_EQ at -10.33. The other limits come from the table
  // unchanged.
  EXPECT_NEAR(lonMin, -10.33, 1e-9);  // 349.67 - 360
  EXPECT_DOUBLE_EQ(lonMax, 45.0);
}

// With one place, 57.75 becomes 577.5, half away from a whole number, and fails; with two it
// becomes 5775 and passes. The tolerance is there because most decimal fractions have no exact
// binary form.
bool HasAtMostDecimals(double v, int places) {
  const double scaled = v * std::pow(10.0, places);
  return std::fabs(scaled - std::round(scaled)) < 1e-6;
}

// On the 5-minute grid as written to two decimals: 62.08 for 62 1/12.
bool OnTwelfths(double v) {
  // 62.08 times 12 is 744.96, which rounds to 745; 745 / 12 is 62.0833, or 62.08 to two decimals,
  // so it is on the grid. -9.56 goes to -115 / 12, which is -9.58, so it is not.
  const double twelfth = std::round(v * 12.0) / 12.0;
  return Same(std::round(twelfth * 100.0) / 100.0, v);
}

TEST(CoastlineTable, CoastsFollowTheFiveMinuteGridAndBordersTenths) {
  int coastValues = 0, onGrid = 0;
  const auto outlines = MapOutlines();
  for (int n = 1; n <= kMapOutlineCount; ++n) {
    const auto points = OutlinePoints(outlines[static_cast<std::size_t>(n - 1)]);
    // A closed outline counts as a coast. Outline 6 is a coast too but has separate ends, so it is
    // named here; without that its points would be held to the tenths of the borders.
    const bool coast = n == 6 || Same(points.front(), points.back());
    for (const CoastPoint& p : points) {
      for (const double v : {p.latitude, p.longitude}) {
        EXPECT_TRUE(HasAtMostDecimals(v, 2)) << "outline " << n << " " << Text(p);
        if (coast) {
          ++coastValues;
          onGrid += OnTwelfths(v);
        } else if (!HasAtMostDecimals(v, 1)) {
          // The Estonian border's first point and the border cut at the south edge
          // are the two border values given to hundredths.
          EXPECT_TRUE(Same(v, 57.75) || Same(v, 29.95)) << "outline " << n << " " << Text(p);
        }
      }
    }
  }
  // Latitude and longitude count separately, and the limit is rounded down to a whole number: of
  // 2000 values, 1960 must be on the grid.
  EXPECT_GE(onGrid, coastValues * 98 / 100) << onGrid << " of " << coastValues << " on the grid";
  // At least one value must miss the grid, such as the -9.56 at which outline 6 ends. This would
  // also fail if OnTwelfths accepted everything.
  EXPECT_LT(onGrid, coastValues) << "the frame crossings are not on the grid";
}

// The data file is the generator's output for the installed source, byte for byte.
TEST(CoastlineData, IsWhatTheGeneratorWritesFromTheSource) {
  // Without the source data installed there is nothing to compare, so the test is skipped with the
  // returned text as its reason. Where it does run, an edit made by hand to the data file fails,
  // so changes belong in the generator.
  const std::string missing = testing::MissingGeneratorInput(
      {"EzmapOutlines.CO", "EzmapOutlines.PO", "ezmap_area_ids", "Earth..1.lines", "Earth..1.names", "Earth..4.lines"});
  if (!missing.empty()) GTEST_SKIP() << missing;
  EXPECT_TRUE(testing::GeneratorWritesTheCommittedFile("tools/coastline/generate_coastline.py",
                                                       "src/map/coastline_data.cpp"));
}

}  // namespace
}  // namespace korvalinde
