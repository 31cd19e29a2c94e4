#pragma once

namespace korvalinde {

class Graphics;
struct AdapterRow;

// The map's frame on the screen, both corners on the frame's lines.
struct MapFrame {
  int left, top, right, bottom;
};

// Draws the whole map for the adapter that the graphics device detects.
void DrawMap(Graphics& graphics);

// What every map of the program starts with: the adapter's row, its mode set and,
// on the colour adapters, black background and white drawing colour.
const AdapterRow& SetMapMode(Graphics& graphics);
MapFrame MapFrameOf(const AdapterRow& adapter);
// In solid lines of normal width, in the drawing colour.
void DrawMapFrame(Graphics& graphics, const MapFrame& frame);

}  // namespace korvalinde
