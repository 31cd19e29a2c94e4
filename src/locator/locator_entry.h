#pragma once

#include <string_view>

#include "common/records.h"

namespace korvalinde {

class Graphics;
class Machine;

// The target that an entered text names: the field letters and the subsquare
// letters upper-cased, the square digits taken as typed (a letter typed there stays
// as it is), and the position of the six characters.
TargetStation TargetFromText(std::string_view entered);

// Whether a position lies on the map: its extent in the GeoPoint convention, where
// the West longitudes lie just below 360; every bound is strict, so the zero
// meridian itself is off the map.
bool IsOnMap(GeoPoint position);

// Shows an accepted target's locator and coordinates beside the contacted
// station's labels, leaving that area as the viewport.
void ShowLocatorResult(Graphics& graphics, const DisplayProfile& profile, const TargetStation& target);

// Asks for a locator until one lies on the map; shows it with its coordinates.
TargetStation LocatorEntry(Machine& machine, const DisplayProfile& profile);

}  // namespace korvalinde
