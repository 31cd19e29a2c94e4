#pragma once

#include "common/records.h"

namespace korvalinde {

class Graphics;

// Pixel x and y of a PanelCoord (k, m): Trunc of each product.
int PanelX(double k, const DisplayProfile& profile);
int PanelY(double m, const DisplayProfile& profile);
// Pixel x with Round, for the sites that round.
int PanelXRounded(double k, const DisplayProfile& profile);

void DrawInfoPanel(Graphics& graphics, const HomeStation& home, const DisplayProfile& profile);

}  // namespace korvalinde
