// The map on the emulated PC: the drawing operations in order at their pixels for
// the three scale pairs, each adapter's mode and fills, the picture of Europe on
// VGA, and what the map leaves behind.

#include "map/map_drawing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "control/display_profile.h"
#include "map/coastline_table.h"
#include "support/map_pc.h"
#include "map/projection.h"
#include "pc/font8x8.h"
#include "cli/png_writer.h"

namespace korvalinde {
namespace {

using testing::Event;
using testing::MapPc;

// Opens graphics, applies the profile and draws the map, as one map cycle does.
struct MapCycle {
  explicit MapCycle(int adapter) : pc(adapter) { Run(); }
  void Run() {
    pc.Open();
    ApplyDisplayProfile(pc.graphics(), pc.driver, profile);
    pc.events.clear();
    DrawMap(pc.graphics());
  }
  MapPc pc;
  DisplayProfile profile;
};

struct PixelTable {
  const char* name;
  int adapter;
  int right, bottom;
  int gridRows[4];
  int gridColumns[3];
  int seeds[6][2];
  int labelRows[4];  // IP, IO, IN, IM
  int labelColumns[2];  // JQ, KQ
};

const PixelTable kPixelTables[] = {
    {"Scales7And4_4", CGA, 395, 191, {15, 59, 103, 147}, {80, 220, 360},
     {{325, 134}, {276, 144}, {206, 187}, {304, 55}, {324, 50}, {220, 64}}, {30, 74, 118, 165}, {140, 305}},
    {"Scales7And8", VGA, 395, 346, {26, 106, 186, 266}, {80, 220, 360},
     {{325, 242}, {276, 260}, {206, 338}, {304, 98}, {324, 90}, {220, 114}}, {52, 132, 212, 296}, {140, 305}},
    {"Scales8And8", HercMono, 451, 346, {26, 106, 186, 266}, {91, 251, 411},
     {{371, 242}, {315, 260}, {235, 338}, {347, 98}, {370, 90}, {251, 114}}, {52, 132, 212, 296}, {159, 351}},
};

void PrintTo(const PixelTable& t, std::ostream* out) { *out << t.name; }

class MapPixels : public ::testing::TestWithParam<PixelTable> {};

// Lines, fills and texts in the order of the nine steps: the frame, the land fill on
// colour adapters, every outline segment, the six seeds, the dotted grid, the labels.
TEST_P(MapPixels, DrawsEveryElementInOrderAtItsPixels) {
  const PixelTable& t = GetParam();
  MapCycle cycle(t.adapter);
  const std::vector<Event>& events = cycle.pc.events;
  const bool land = t.adapter == VGA;

  std::size_t i = 0;
  if (t.adapter != HercMono) {
    ASSERT_EQ(events.at(i).kind, Event::kGraphMode);
    ++i;
  }
  const int frame[4][4] = {{3, 2, t.right, 2}, {3, t.bottom, t.right, t.bottom},
                           {t.right, 2, t.right, t.bottom}, {3, 2, 3, t.bottom}};
  for (const auto& f : frame) {
    const Event& e = events.at(i++);
    EXPECT_EQ(e.kind, Event::kLine);
    EXPECT_EQ(std::vector<int>({e.x1, e.y1, e.x2, e.y2}), std::vector<int>(f, f + 4));
    EXPECT_EQ(e.style, SOLID_LINE);
  }
  if (land) {
    const Event& e = events.at(i++);
    EXPECT_EQ(e.kind, Event::kFill);
    EXPECT_EQ(std::vector<int>({e.x1, e.y1, e.style, e.color, e.border}),
              std::vector<int>({4, 3, SOLID_FILL, 2, 15}));
  }
  // Each outline is a polyline of its own points; nothing joins two outlines.
  for (const MapOutline& outline : MapOutlines()) {
    const auto points = OutlinePoints(outline);
    for (std::size_t k = 1; k < points.size(); ++k) {
      const MapPixel a = ProjectToMap(ToGeoPoint(points[k - 1]), cycle.profile.mapScaleX, cycle.profile.mapScaleY);
      const MapPixel b = ProjectToMap(ToGeoPoint(points[k]), cycle.profile.mapScaleX, cycle.profile.mapScaleY);
      const Event& e = events.at(i++);
      ASSERT_EQ(e.kind, Event::kLine) << "outline from " << outline.first;
      ASSERT_EQ(std::vector<int>({e.x1, e.y1, e.x2, e.y2}), std::vector<int>({a.x, a.y, b.x, b.y}))
          << "segment to point " << outline.first + static_cast<int>(k);
    }
  }
  for (const auto& seed : t.seeds) {
    const Event& e = events.at(i++);
    EXPECT_EQ(e.kind, Event::kFill);
    EXPECT_EQ(std::vector<int>({e.x1, e.y1, e.border}), std::vector<int>({seed[0], seed[1], 15}));
  }
  for (const int y : t.gridRows) {
    const Event& e = events.at(i++);
    EXPECT_EQ(std::vector<int>({e.kind, e.x1, e.y1, e.x2, e.y2, e.color, e.style}),
              std::vector<int>({Event::kLine, 3, y, t.right, y, 15, DOTTED_LINE}));
  }
  for (const int x : t.gridColumns) {
    const Event& e = events.at(i++);
    EXPECT_EQ(std::vector<int>({e.kind, e.x1, e.y1, e.x2, e.y2, e.color, e.style}),
              std::vector<int>({Event::kLine, x, 2, x, t.bottom, 15, DOTTED_LINE}));
  }
  const struct {
    const char* text;
    int x, y;
  } labels[] = {{"IQ", 5, 4},
                {"IP", 5, t.labelRows[0]},
                {"IO", 5, t.labelRows[1]},
                {"IN", 5, t.labelRows[2]},
                {"IM", 5, t.labelRows[3]},
                {"JQ", t.labelColumns[0], 4},
                {"KQ", t.labelColumns[1], 4}};
  for (const auto& label : labels) {
    const Event& e = events.at(i++);
    EXPECT_EQ(e.kind, Event::kText);
    EXPECT_EQ(e.text, label.text);
    EXPECT_EQ(std::vector<int>({e.x1, e.y1, e.color}), std::vector<int>({label.x, label.y, 15}));
  }
  EXPECT_EQ(i, events.size()) << "nothing else is drawn";

  // On the screen: a solid white frame, dotted grid lines over land and sea, and
  // the labels on top of everything.
  MapPc& pc = cycle.pc;
  const int white = pc.graphics().GetMaxColor();
  for (int x = 3; x <= t.right; ++x) {
    ASSERT_EQ(pc.Pixel(x, 2), white) << x;
    ASSERT_EQ(pc.Pixel(x, t.bottom), white) << x;
  }
  for (int y = 2; y <= t.bottom; ++y) {
    ASSERT_EQ(pc.Pixel(3, y), white) << y;
    ASSERT_EQ(pc.Pixel(t.right, y), white) << y;
  }
  auto whiteShare = [&](int x1, int y1, int x2, int y2) {
    int lit = 0, all = 0;
    for (int y = y1; y <= y2; ++y) {
      for (int x = x1; x <= x2; ++x, ++all) lit += pc.Pixel(x, y) == white;
    }
    return static_cast<double>(lit) / all;
  };
  for (const int y : t.gridRows) {
    EXPECT_GT(whiteShare(4, y, t.right - 1, y), 0.45) << "grid row " << y;
    EXPECT_LT(whiteShare(4, y, t.right - 1, y), 0.75) << "grid row " << y << " is dotted";
  }
  for (const int x : t.gridColumns) {
    EXPECT_GT(whiteShare(x, 3, x, t.bottom - 1), 0.45) << "grid column " << x;
    EXPECT_LT(whiteShare(x, 3, x, t.bottom - 1), 0.75) << "grid column " << x << " is dotted";
  }
  for (const auto& label : labels) {
    for (int k = 0; k < 2; ++k) {
      const Glyph8x8& glyph = GlyphFor(static_cast<std::uint8_t>(label.text[k]));
      for (int row = 0; row < 8; ++row) {
        for (int column = 0; column < 8; ++column) {
          if (glyph[static_cast<std::size_t>(row)] & (0x80 >> column)) {
            EXPECT_EQ(pc.Pixel(label.x + 8 * k + column, label.y + row), white) << label.text;
          }
        }
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(ScalePairs, MapPixels, ::testing::ValuesIn(kPixelTables),
                         [](const auto& p) { return std::string(p.param.name); });

// ---- Each adapter -------------------------------------------------------------

enum class Look { kGreenAndBlue, kGreenAndBlack, kDottedSeas, kOutlinesOnly };

struct AdapterCase {
  const char* name;
  int adapter;
  int width, height;
  bool setsMode;
  int seaPattern, seaColour;
  Look look;
};

const AdapterCase kAdapters[] = {
    {"CGA", CGA, 640, 200, true, CLOSE_DOT_FILL, 9, Look::kDottedSeas},
    {"MCGA", MCGA, 640, 200, true, CLOSE_DOT_FILL, 9, Look::kDottedSeas},
    {"EGA", EGA, 640, 350, true, SOLID_FILL, 9, Look::kGreenAndBlue},
    {"EGA64", EGA64, 640, 350, true, EMPTY_FILL, 0, Look::kGreenAndBlack},
    {"EGAMono", EGAMono, 640, 350, true, EMPTY_FILL, 0, Look::kOutlinesOnly},
    {"HercMono", HercMono, 720, 348, false, CLOSE_DOT_FILL, 9, Look::kDottedSeas},
    {"ATT400", ATT400, 640, 200, true, EMPTY_FILL, 0, Look::kOutlinesOnly},
    {"VGA", VGA, 640, 350, true, SOLID_FILL, 9, Look::kGreenAndBlue},
    {"PC3270", PC3270, 720, 350, false, EMPTY_FILL, 0, Look::kOutlinesOnly},
};

// The pixel values in a box of map positions (degrees), corners included.
std::vector<int> PixelsIn(MapPc& pc, const DisplayProfile& p, double west, double south, double east,
                          double north) {
  const MapPixel a = ProjectToMap({west, north}, p.mapScaleX, p.mapScaleY);
  const MapPixel b = ProjectToMap({east, south}, p.mapScaleX, p.mapScaleY);
  std::vector<int> values;
  for (int y = a.y; y <= b.y; ++y) {
    for (int x = a.x; x <= b.x; ++x) values.push_back(pc.Pixel(x, y));
  }
  return values;
}

int Count(const std::vector<int>& values, int value) {
  return static_cast<int>(std::count(values.begin(), values.end(), value));
}

void WritePictureIfAsked(MapPc& pc, const std::string& name) {
  const char* dir = std::getenv("KORVALINDE_MAP_PNG_DIR");
  if (dir == nullptr) return;
  std::string error;
  EXPECT_TRUE(WritePng(pc.video().Render(), std::filesystem::path(dir) / ("map-" + name + ".png"), error)) << error;
}

void PrintTo(const AdapterCase& c, std::ostream* out) { *out << c.name; }

class MapAdapters : public ::testing::TestWithParam<AdapterCase> {};

TEST_P(MapAdapters, DrawsInTheAdaptersModeWithItsFills) {
  const AdapterCase& c = GetParam();
  MapCycle cycle(c.adapter);
  MapPc& pc = cycle.pc;
  WritePictureIfAsked(pc, c.name);

  EXPECT_EQ(pc.graphics().GetMaxX() + 1, c.width);
  EXPECT_EQ(pc.graphics().GetMaxY() + 1, c.height);
  EXPECT_EQ(pc.Of(Event::kGraphMode).size(), c.setsMode ? 1u : 0u);

  // The map is drawn with the scales the display profile gives the panel and paths.
  const std::vector<Event> lines = pc.Of(Event::kLine);
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[0].x2, 3 + std::lround(56 * cycle.profile.mapScaleX));  // top
  EXPECT_EQ(lines[2].y2, 2 + std::lround(43 * cycle.profile.mapScaleY));  // right

  const std::vector<Event> fills = pc.Of(Event::kFill);
  const bool land = c.look == Look::kGreenAndBlue || c.look == Look::kGreenAndBlack;
  ASSERT_EQ(fills.size(), land ? 7u : 6u);
  for (std::size_t k = land ? 1 : 0; k < fills.size(); ++k) {
    EXPECT_EQ(fills[k].style, c.seaPattern);
    EXPECT_EQ(fills[k].color, c.seaColour);
  }

  // Left behind for the panel: white, dotted lines, the sea fill, the position at
  // the last point of the last outline.
  Graphics& g = pc.graphics();
  EXPECT_EQ(g.GetColor(), 15);
  EXPECT_EQ(g.GetLineStyle(), DOTTED_LINE);
  EXPECT_EQ(g.GetFillPattern(), c.seaPattern);
  EXPECT_EQ(g.GetFillColor(), c.seaColour);
  const MapPixel end = ProjectToMap(ToGeoPoint(CoastlineTable()[1456]), cycle.profile.mapScaleX,
                                    cycle.profile.mapScaleY);
  EXPECT_EQ(g.GetX(), end.x);
  EXPECT_EQ(g.GetY(), end.y);

  // Well inside the Black Sea, which its own seed fills, and well inside Russia.
  const std::vector<int> sea = PixelsIn(pc, cycle.profile, 31.0, 42.6, 37.0, 43.6);
  const std::vector<int> russia = PixelsIn(pc, cycle.profile, 36.0, 54.0, 39.0, 56.0);
  const int nSea = static_cast<int>(sea.size());
  const int nLand = static_cast<int>(russia.size());
  const int white = g.GetMaxColor();
  switch (c.look) {
    case Look::kGreenAndBlue:
      EXPECT_EQ(Count(sea, 9), nSea);
      EXPECT_EQ(Count(russia, 2), nLand);
      break;
    case Look::kGreenAndBlack:
      EXPECT_EQ(Count(sea, 0), nSea);
      EXPECT_EQ(Count(russia, 9 & white), 0);
      EXPECT_EQ(Count(russia, 2), nLand);
      break;
    case Look::kDottedSeas:
      EXPECT_GT(Count(sea, white), nSea / 16) << "the sea shows its dots";
      EXPECT_LT(Count(sea, white), nSea / 4);
      EXPECT_EQ(Count(russia, 0), nLand);
      break;
    case Look::kOutlinesOnly:
      EXPECT_EQ(Count(sea, 0), nSea);
      EXPECT_EQ(Count(russia, 0), nLand);
      break;
  }
}

TEST_P(MapAdapters, TwoMapCyclesGiveTheSamePicture) {
  MapCycle cycle(GetParam().adapter);
  const std::vector<std::uint8_t> first = cycle.pc.Screen();
  // A path drawn during the cycle is gone once the next cycle has drawn the map.
  cycle.pc.graphics().SetLineStyle(SOLID_LINE, 0, 1);
  cycle.pc.graphics().Line(150, 60, 60, 150);
  cycle.Run();
  EXPECT_TRUE(cycle.pc.Screen() == first);
}

INSTANTIATE_TEST_SUITE_P(Adapters, MapAdapters, ::testing::ValuesIn(kAdapters),
                         [](const auto& p) { return std::string(p.param.name); });

// ---- The picture on VGA ---------------------------------------------------------

struct Place {
  const char* name;
  double longitude, latitude;
};

// The pixels round each place are checked too, so every place lies at least a
// pixel away from a coast, a border or a grid line.
const Place kSeas[] = {
    {"Atlantic off Biscay", -8.0, 46.5},  {"Atlantic west of Scotland", -9.5, 58.0},
    {"Atlantic off Portugal", -10.3, 38.5}, {"Atlantic off Morocco", -10.3, 31.5},
    {"North Sea", 3.0, 56.0},             {"English Channel", -3.0, 49.6},
    {"Norwegian Sea", 3.0, 66.0},          {"Barents Sea", 38.0, 71.5},
    {"White Sea", 38.5, 65.3},             {"Baltic Sea", 19.5, 55.5},
    {"Gulf of Bothnia", 20.5, 62.5},       {"Gulf of Finland", 24.5, 59.7},
    {"Gulf of Riga", 23.5, 57.6},          {"western Mediterranean", 5.0, 39.0},
    {"Tyrrhenian Sea", 12.0, 39.5},        {"Gulf of Sidra", 18.0, 31.5},
    {"Levantine Sea", 33.0, 33.5},         {"Adriatic Sea", 15.3, 43.0},
    {"Aegean Sea", 25.0, 38.5},            {"Black Sea", 34.0, 43.0},
    {"Sea of Azov", 36.5, 46.2},           {"Sea of Marmara", 28.0, 40.75},
    {"Lake Ladoga", 31.5, 61.0},           {"Lake Onega", 35.3, 61.8},
};

const Place kLands[] = {
    {"France", 2.5, 47.0},     {"Spain", -4.0, 39.0},        {"Portugal", -8.0, 39.3},
    {"Great Britain", -1.5, 52.5}, {"Ireland", -8.0, 53.0},  {"Norway", 9.0, 61.5},
    {"Sweden", 15.0, 62.0},    {"Finland", 26.0, 63.0},      {"Kola", 35.0, 67.5},
    {"West Germany", 9.0, 51.0}, {"East Germany", 12.5, 52.0}, {"Poland", 19.0, 52.0},
    {"Italy", 11.5, 44.7},     {"Sardinia", 9.0, 39.6},      {"Sicily", 14.0, 37.5},
    {"Yugoslavia", 20.5, 44.0}, {"Greece", 22.0, 39.5},      {"Romania", 25.0, 46.0},
    {"Soviet Union", 38.0, 55.0}, {"Ukraine", 31.0, 49.0},   {"Crimea", 34.3, 45.2},
    {"Turkey", 33.0, 39.0},    {"Syria", 38.0, 35.0},        {"Morocco", -6.0, 32.0},
    {"Algeria", 3.0, 33.0},    {"Libya", 13.0, 31.0},        {"Egypt", 29.0, 30.5},
    {"Cyprus", 33.0, 35.0},    {"Jutland", 9.2, 56.0},
};

int WorstNeighbour(MapPc& pc, const DisplayProfile& p, const Place& place, int wanted) {
  const MapPixel c = ProjectToMap({place.longitude, place.latitude}, p.mapScaleX, p.mapScaleY);
  for (int dy = -1; dy <= 1; ++dy) {
    for (int dx = -1; dx <= 1; ++dx) {
      const int value = pc.Pixel(c.x + dx, c.y + dy);
      if (value != wanted) return value;
    }
  }
  return wanted;
}

// Every named sea and lake light blue, every country green: a fill that leaked
// across a coast would turn land blue, a coast left open would leave a sea green.
TEST(MapOnVga, ReadsAsEurope) {
  MapCycle cycle(VGA);
  for (const Place& sea : kSeas) {
    EXPECT_EQ(WorstNeighbour(cycle.pc, cycle.profile, sea, 9), 9) << sea.name;
  }
  for (const Place& land : kLands) {
    EXPECT_EQ(WorstNeighbour(cycle.pc, cycle.profile, land, 2), 2) << land.name;
  }
}

// Outside the map nothing is drawn: the panel's side of the screen stays black.
TEST(MapOnVga, LeavesTheScreenRightOfTheFrameBlank) {
  MapCycle cycle(VGA);
  for (int y = 0; y < 350; ++y) {
    for (int x = 396; x < 640; ++x) ASSERT_EQ(cycle.pc.Pixel(x, y), 0) << x << ", " << y;
  }
}

// ---- Adapters without a table row ----------------------------------------------

// The IBM 8514 opens in its own mode, which stays; with scales of 0 the whole map
// folds into the frame's corner.
TEST(MapOnOtherAdapters, FoldsIntoTheCornerOnAnAdapterWithoutARow) {
  MapCycle cycle(IBM8514);
  MapPc& pc = cycle.pc;
  EXPECT_EQ(pc.graphics().GetMaxX(), 1023);
  EXPECT_TRUE(pc.Of(Event::kGraphMode).empty());
  for (int y = 0; y <= pc.graphics().GetMaxY(); ++y) {
    for (int x = 0; x <= pc.graphics().GetMaxX(); ++x) {
      if (x > 24 || y > 12) {
        ASSERT_EQ(pc.Pixel(x, y), 0) << x << ", " << y;
      }
    }
  }
  EXPECT_NE(pc.Pixel(3, 2), 0);
}

// Without a graphics adapter InitGraph fails, and the map's first drawing operation
// ends the program as the graphics device does.
TEST(MapOnOtherAdapters, EndsTheProgramWhenGraphicsNeverOpened) {
  MapPc pc(0);
  EXPECT_LT(pc.driver, 0);
  try {
    DrawMap(pc.graphics());
    FAIL() << "DrawMap went on without graphics";
  } catch (const ProgramExit& exit) {
    EXPECT_EQ(exit.status, 1);
  }
}

}  // namespace
}  // namespace korvalinde
