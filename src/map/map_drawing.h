#pragma once

namespace korvalinde {

class Graphics;

// Draws the whole map for the adapter that the graphics device detects.
void DrawMap(Graphics& graphics);

}  // namespace korvalinde
