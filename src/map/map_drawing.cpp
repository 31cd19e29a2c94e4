#include "map/map_drawing.h"

#include <optional>
#include <span>
#include <string_view>

#include "common/rounding.h"
#include "map/adapter_table.h"
#include "map/coastline_table.h"
#include "map/projection.h"
#include "pc/graphics.h"

namespace korvalinde {
namespace {

constexpr int kWhite = 15;
constexpr int kGreen = 2;

// An adapter without a row (IBM 8514, or none found) gets no mode and scales of 0:
// the whole map folds into the frame's corner rather than landing anywhere.
constexpr AdapterRow kUnknownAdapter = {-1, std::nullopt, 0, 0, 0.0, 0.0, false, EMPTY_FILL, 0};

const AdapterRow& FindMapAdapter(int driver) {
  const AdapterRow* row = FindAdapterRow(driver);
  return row != nullptr ? *row : kUnknownAdapter;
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

// The field names, each placed by the top-left corner of its text: IQ to IM down
// the left edge, in the fields from 70-80 down to 30-40 degrees North, a little
// below each field's north line (IQ's field begins north of the map, so it takes
// the corner); JQ and KQ along the top edge, in the fields 0-20 and 20-40 degrees
// East, JQ a gap east of 8 degrees East and KQ ending a gap west of 35 degrees East.
struct FieldLabel {
  std::string_view text;
  MapPlace place;
  int shiftX;  // pixels from the place's column to the text's left edge
};

constexpr int kLabelDrop = 2;    // pixels from the place's row down to the text's top
constexpr int kLabelInset = 2;   // from the frame's left line to the left-edge labels
constexpr int kLabelGap = 4;     // between a top label and its meridian
constexpr int kLabelWidth = 16;  // two characters of the 8x8 font

constexpr FieldLabel kFieldLabels[] = {
    {"IQ", {0.0, 0.0}, kLabelInset},
    {"IP", {0.0, 6.0}, kLabelInset},
    {"IO", {0.0, 16.0}, kLabelInset},
    {"IN", {0.0, 26.0}, kLabelInset},
    {"IM", {0.0, 36.5}, kLabelInset},
    {"JQ", {19.0, 0.0}, kLabelGap},
    {"KQ", {46.0, 0.0}, -kLabelGap - kLabelWidth},
};

class MapPainter {
 public:
  MapPainter(Graphics& graphics, const AdapterRow& adapter)
      : graphics_(graphics), adapter_(adapter), frame_(MapFrameOf(adapter)) {}

  void DrawFrame() { DrawMapFrame(graphics_, frame_); }

  // Before any outline is drawn the frame is the only border, so the whole map
  // turns green; the seas are filled over it later.
  void FillLand() {
    if (!adapter_.setsColours) return;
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
      graphics_.Line(mapOriginX, y, frame_.right, y);
    }
    for (const double column : kGridColumns) {
      const int x = At({column, 0.0}).x;
      graphics_.Line(x, mapOriginY, x, frame_.bottom);
    }
  }

  void WriteFieldLabels() {
    graphics_.SetColor(kWhite);
    for (const FieldLabel& label : kFieldLabels) {
      const MapPixel place = At(label.place);
      graphics_.OutTextXY(place.x + label.shiftX, place.y + kLabelDrop, label.text);
    }
  }

 private:
  MapPixel Project(const CoastPoint& point) const {
    return ProjectToMap(ToGeoPoint(point), adapter_.mapScaleX, adapter_.mapScaleY);
  }
  MapPixel At(const MapPlace& place) const {
    return MapColumnRowToPixel(place.column, place.row, adapter_.mapScaleX, adapter_.mapScaleY);
  }

  Graphics& graphics_;
  const AdapterRow& adapter_;
  MapFrame frame_;
};

}  // namespace

const AdapterRow& SetMapMode(Graphics& graphics) {
  int driver = DETECT;
  int mode = 0;
  graphics.DetectGraph(driver, mode);
  const AdapterRow& adapter = FindMapAdapter(driver);
  if (adapter.mode) graphics.SetGraphMode(*adapter.mode);
  if (adapter.setsColours) {
    graphics.SetBkColor(0);
    graphics.SetColor(kWhite);
  }
  return adapter;
}

MapFrame MapFrameOf(const AdapterRow& adapter) {
  return {mapOriginX, mapOriginY, mapOriginX + static_cast<int>(Round(mapWidthDeg * adapter.mapScaleX)),
          mapOriginY + static_cast<int>(Round(mapHeightDeg * adapter.mapScaleY))};
}

void DrawMapFrame(Graphics& graphics, const MapFrame& frame) {
  graphics.SetLineStyle(SOLID_LINE, 0, 1);
  graphics.Line(frame.left, frame.top, frame.right, frame.top);
  graphics.Line(frame.left, frame.bottom, frame.right, frame.bottom);
  graphics.Line(frame.right, frame.top, frame.right, frame.bottom);
  graphics.Line(frame.left, frame.top, frame.left, frame.bottom);
}

void DrawMap(Graphics& graphics) {
  // The display profile has just set the same mode: the map detects the adapter and
  // sets it again from its own table, as the old program did, clearing a screen that
  // holds nothing yet.
  const AdapterRow& adapter = SetMapMode(graphics);

  MapPainter painter(graphics, adapter);
  painter.DrawFrame();
  painter.FillLand();
  painter.DrawOutlines();
  painter.FillSeas();
  painter.DrawGrid();
  painter.WriteFieldLabels();
}

}  // namespace korvalinde
