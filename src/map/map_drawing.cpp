#include "map/map_drawing.h"

#include <optional>
#include <span>
#include <string_view>

#include "common/rounding.h"
#include "map/coastline_table.h"
#include "map/projection.h"
#include "platform/graphics.h"

namespace korvalinde {
namespace {

constexpr int kWhite = 15;
constexpr int kGreen = 2;
constexpr int kLightBlue = 9;

struct MapAdapter {
  int driver;
  std::optional<int> mode;  // none: the mode InitGraph opened stays
  bool colourAdapter;       // sets background and drawing colour, fills the land
  double mapScaleX;
  double mapScaleY;
  int seaPattern;
  int seaColour;
};

// The same modes and scales as the display profiles: the panel and the paths are
// placed with the profile's scales on the map drawn with these.
constexpr MapAdapter kMapAdapters[] = {
    {CGA, CGAHi, false, 7.0, 4.4, CLOSE_DOT_FILL, kLightBlue},
    {MCGA, MCGAMed, false, 7.0, 4.4, CLOSE_DOT_FILL, kLightBlue},
    {EGA, EGAHi, true, 7.0, 8.0, SOLID_FILL, kLightBlue},
    {EGA64, EGA64Hi, true, 7.0, 8.0, EMPTY_FILL, 0},
    {EGAMono, EGAMonoHi, false, 7.0, 8.0, EMPTY_FILL, 0},
    {HercMono, std::nullopt, false, 8.0, 8.0, CLOSE_DOT_FILL, kLightBlue},
    {ATT400, ATT400Med, false, 7.0, 4.4, EMPTY_FILL, 0},
    {VGA, VGAMed, true, 7.0, 8.0, SOLID_FILL, kLightBlue},
    {PC3270, std::nullopt, false, 8.0, 8.0, EMPTY_FILL, 0},
};

// An adapter without a row (IBM 8514, or none found) gets no mode and scales of 0:
// the whole map folds into the frame's corner rather than landing anywhere.
constexpr MapAdapter kUnknownAdapter = {-1, std::nullopt, false, 0.0, 0.0, EMPTY_FILL, 0};

const MapAdapter& FindMapAdapter(int driver) {
  for (const MapAdapter& adapter : kMapAdapters) {
    if (adapter.driver == driver) return adapter;
  }
  return kUnknownAdapter;
}

struct MapPlace {
  double column;
  double row;
};

// One seed in each water body that the outlines close off from the others.
constexpr MapPlace kSeaFillSeeds[] = {
    {46.0, 30.0},   // Black Sea
    {39.0, 32.25},  // Sea of Marmara
    {29.0, 42.0},   // Mediterranean, Gulf of Sidra
    {43.0, 12.0},   // Lake Ladoga
    {45.9, 11.0},   // Lake Onega
    {31.0, 14.0},   // Baltic Sea
};

// Field boundaries inside the frame: 70, 60, 50 and 40 degrees North; 0, 20 and
// 40 degrees East.
constexpr double kGridRows[] = {3.0, 13.0, 23.0, 33.0};
constexpr double kGridColumns[] = {11.0, 31.0, 51.0};

class MapPainter {
 public:
  MapPainter(Graphics& graphics, const MapAdapter& adapter)
      : graphics_(graphics),
        adapter_(adapter),
        right_(mapOriginX + static_cast<int>(Round(mapWidthDeg * adapter.mapScaleX))),
        bottom_(mapOriginY + static_cast<int>(Round(mapHeightDeg * adapter.mapScaleY))) {}

  void DrawFrame() {
    graphics_.SetLineStyle(SOLID_LINE, 0, 1);
    graphics_.Line(mapOriginX, mapOriginY, right_, mapOriginY);
    graphics_.Line(mapOriginX, bottom_, right_, bottom_);
    graphics_.Line(right_, mapOriginY, right_, bottom_);
    graphics_.Line(mapOriginX, mapOriginY, mapOriginX, bottom_);
  }

  // Before any outline is drawn the frame is the only border, so the whole map
  // turns green; the seas are filled over it later.
  void FillLand() {
    if (!adapter_.colourAdapter) return;
    graphics_.SetFillStyle(SOLID_FILL, kGreen);
    graphics_.FloodFill(mapOriginX + 1, mapOriginY + 1, kWhite);
    graphics_.SetColor(kWhite);
  }

  void DrawOutlines() {
    for (const MapOutline& outline : MapOutlines()) {
      const std::span<const CoastPoint> points = OutlinePoints(outline);
      const MapPixel start = Project(points.front());
      graphics_.MoveTo(start.x, start.y);
      for (const CoastPoint& point : points.subspan(1)) {
        const MapPixel next = Project(point);
        graphics_.LineTo(next.x, next.y);
      }
    }
  }

  // The Atlantic, the North Sea and the Arctic seas have no seed of their own: they
  // fill where a seed's fill reaches them between the outlines.
  void FillSeas() {
    graphics_.SetFillStyle(adapter_.seaPattern, adapter_.seaColour);
    for (const MapPlace& seed : kSeaFillSeeds) {
      const MapPixel pixel = At(seed);
      graphics_.FloodFill(pixel.x, pixel.y, kWhite);
    }
  }

  void DrawGrid() {
    graphics_.SetColor(kWhite);
    graphics_.SetLineStyle(DOTTED_LINE, 0, 1);
    for (const double row : kGridRows) {
      const int y = At({0.0, row}).y;
      graphics_.Line(mapOriginX, y, right_, y);
    }
    for (const double column : kGridColumns) {
      const int x = At({column, 0.0}).x;
      graphics_.Line(x, mapOriginY, x, bottom_);
    }
  }

  // The field names along the left edge (IQ to IM, 70-80 down to 30-40 degrees
  // North) and the top edge (JQ and KQ, 0-20 and 20-40 degrees East).
  void WriteFieldLabels() {
    const double sx = adapter_.mapScaleX;
    const double sy = adapter_.mapScaleY;
    const int top = 4;
    const int left = 5;
    struct FieldLabel {
      int x, y;
      std::string_view text;
    };
    const FieldLabel labels[] = {
        {left, top, "IQ"},
        {left, top + static_cast<int>(Round(6.0 * sy)), "IP"},
        {left, top + static_cast<int>(Round(16.0 * sy)), "IO"},
        {left, top + static_cast<int>(Round(26.0 * sy)), "IN"},
        {left, top + static_cast<int>(Round(36.5 * sy)), "IM"},
        {7 + static_cast<int>(Round(19.0 * sx)), top, "JQ"},
        {static_cast<int>(Round(46.0 * sx)) - 17, top, "KQ"},
    };
    graphics_.SetColor(kWhite);
    for (const FieldLabel& label : labels) graphics_.OutTextXY(label.x, label.y, label.text);
  }

 private:
  MapPixel Project(const CoastPoint& point) const {
    return ProjectToMap(ToGeoPoint(point), adapter_.mapScaleX, adapter_.mapScaleY);
  }
  MapPixel At(const MapPlace& place) const {
    return MapColumnRowToPixel(place.column, place.row, adapter_.mapScaleX, adapter_.mapScaleY);
  }

  Graphics& graphics_;
  const MapAdapter& adapter_;
  int right_;
  int bottom_;
};

void SetAdapterMode(Graphics& graphics, const MapAdapter& adapter) {
  if (adapter.mode) graphics.SetGraphMode(*adapter.mode);
  if (adapter.colourAdapter) {
    graphics.SetBkColor(0);
    graphics.SetColor(kWhite);
  }
}

}  // namespace

void DrawMap(Graphics& graphics) {
  int driver = DETECT;
  int mode = 0;
  graphics.DetectGraph(driver, mode);
  const MapAdapter& adapter = FindMapAdapter(driver);
  SetAdapterMode(graphics, adapter);

  MapPainter painter(graphics, adapter);
  painter.DrawFrame();
  painter.FillLand();
  painter.DrawOutlines();
  painter.FillSeas();
  painter.DrawGrid();
  painter.WriteFieldLabels();
}

}  // namespace korvalinde
