#pragma once

#include <span>

#include "common/records.h"

namespace korvalinde {

class Graphics;

// The whole Earth seen from the own station: the farthest the map can reach.
double FullAzimuthalRadiusKm();

// Draws the azimuthal equidistant map centred on `home` for the adapter that the
// graphics device detects, out to `radiusKm` (above 0, at most the antipode's
// distance): frame, edge, coasts, land and sea filled as the program's map fills
// them, range rings, compass points, and for each target its path from the centre
// with the program's marker at its end, or at the edge in its direction when it
// lies beyond. The home marker stands at the centre.
void DrawAzimuthalMap(Graphics& graphics, GeoPoint home, double radiusKm, std::span<const GeoPoint> targets);

// The distance between two range rings: 5000 km on the whole Earth, a tenth of
// any other radius.
double RingStepKm(double radiusKm);

}  // namespace korvalinde
