#pragma once
// What the program makes of each graphics adapter: the mode its layout is drawn
// in, the map's scales, and its colours. The display profile and the map drawing
// both look the adapter up here, so the panel and the paths land on the map that
// was drawn.

#include <optional>

#include "pc/graphics.h"

namespace korvalinde {

struct AdapterRow {
  int driver;
  std::optional<int> mode;  // none: the one mode InitGraph opened stays
  int widthPx;              // of that mode
  int heightPx;
  double mapScaleX;         // map pixels per degree
  double mapScaleY;
  // Colour adapters get background 0 and drawing colour 15 set, and green land.
  bool setsColours;
  int seaPattern;
  int seaColour;
};

// The layout is made for 640 x 200 and 640 x 350 (and the two 720-wide monochrome
// modes), so MCGA, ATT400 and VGA are taken down from the mode autodetection picks.
inline constexpr AdapterRow kAdapterTable[] = {
    {CGA, CGAHi, 640, 200, 7.0, 4.4, false, CLOSE_DOT_FILL, 9},
    {MCGA, MCGAMed, 640, 200, 7.0, 4.4, false, CLOSE_DOT_FILL, 9},
    {ATT400, ATT400Med, 640, 200, 7.0, 4.4, false, EMPTY_FILL, 0},
    {EGA, EGAHi, 640, 350, 7.0, 8.0, true, SOLID_FILL, 9},
    {EGA64, EGA64Hi, 640, 350, 7.0, 8.0, true, EMPTY_FILL, 0},
    {VGA, VGAMed, 640, 350, 7.0, 8.0, true, SOLID_FILL, 9},
    {EGAMono, EGAMonoHi, 640, 350, 7.0, 8.0, false, EMPTY_FILL, 0},
    {HercMono, std::nullopt, 720, 348, 8.0, 8.0, false, CLOSE_DOT_FILL, 9},
    {PC3270, std::nullopt, 720, 350, 8.0, 8.0, false, EMPTY_FILL, 0},
};

// The row of a driver code; null for one without (IBM 8514, a failed detection).
constexpr const AdapterRow* FindAdapterRow(int driver) {
  for (const AdapterRow& row : kAdapterTable) {
    if (row.driver == driver) return &row;
  }
  return nullptr;
}

}  // namespace korvalinde
