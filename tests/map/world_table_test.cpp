// The world map's coast table: what the generator writes from the installed source,
// rings that close, and the land on the left of every ring.
#include "map/world_table.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

#include "generated_data.h"
#include "world_truth.h"

namespace korvalinde {
namespace {

TEST(WorldCoastTable, RingsCloseAndCoverTheTable) {
  int next = 0;
  for (const MapOutline& ring : WorldCoastRings()) {
    EXPECT_EQ(ring.first, next);
    const auto points = WorldRingPoints(ring);
    ASSERT_GE(points.size(), 5u);
    EXPECT_EQ(points.front().latitude, points.back().latitude);
    EXPECT_EQ(points.front().longitude, points.back().longitude);
    for (std::size_t i = 1; i < points.size(); ++i) {
      EXPECT_FALSE(points[i].latitude == points[i - 1].latitude && points[i].longitude == points[i - 1].longitude)
          << "repeated point in ring from " << ring.first;
    }
    for (const CoastPoint& p : points) {
      EXPECT_LE(std::fabs(p.latitude), 90);
      EXPECT_GE(p.longitude, -180);
      EXPECT_LT(p.longitude, 180);
      EXPECT_EQ(std::round(p.latitude * 100) / 100, p.latitude);
    }
    next = ring.last + 1;
  }
  EXPECT_EQ(next, kWorldPointCount);
}

TEST(WorldCoastTable, LandLiesLeftOfEveryRing) {
  struct Place {
    const char* name;
    double latitude, longitude;
    bool land;
  };
  const Place places[] = {
      {"Sahara", 25, 20, true},          {"Hannover", 52.3, 10, true},        {"Siberia", 65, 100, true},
      {"Amazonia", -5, -60, true},        {"near the South Pole", -89.9, 0, true},
      {"Central Australia", -25, 134, true}, {"Greenland", 72, -42, true},   {"North Atlantic", 40, -30, false},
      {"Pacific by 180", 0, 179.5, false},  {"Caspian Sea", 42, 51, false},      {"Lake Victoria", -1, 33, false},
      {"Mediterranean", 34, 18, false},   {"Tasman Sea", -40, 160, false},    {"Chukotka", 66, -175, true},
  };
  for (const Place& p : places) {
    const testing::RayCrossings crossings = testing::CrossingsNorthOf(p.latitude, p.longitude);
    EXPECT_EQ(crossings.count % 2 == 1, p.land) << p.name;
    // Going north from land the first coast has the land south of it, so it runs
    // west; from the sea it runs east.
    ASSERT_TRUE(crossings.firstRunsWest) << p.name;
    EXPECT_EQ(*crossings.firstRunsWest, p.land) << p.name;
  }
}

// The data file is the generator's output for the installed source, byte for byte.
TEST(WorldData, IsWhatTheGeneratorWritesFromTheSource) {
  const std::string missing = testing::MissingGeneratorInput({"Earth..1.lines", "Earth..1.names", "EzmapOutlines.CO"});
  if (!missing.empty()) GTEST_SKIP() << missing;
  EXPECT_TRUE(testing::GeneratorWritesTheCommittedFile("tools/world/generate_world.py", "src/map/world_data.cpp"));
}

}  // namespace
}  // namespace korvalinde
