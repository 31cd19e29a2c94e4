#pragma once
// Both ways round the great circle from the own station to a station anywhere on
// the Earth: the short path as the program computes it, and the long path, the
// rest of the same circle, for when the short one is closed.

#include <numbers>
#include <optional>
#include <string_view>

#include "common/records.h"
#include "geometry/path.h"

namespace korvalinde {

// Once round the program's sphere.
inline constexpr double kGreatCircleKm = 2 * std::numbers::pi * kEarthRadiusKm;

struct PathPair {
  PathResult shortPath;  // ComputePath's figures, bit for bit
  PathResult longPath;   // the rest of the circle and the opposite bearing
};

// The long path's distance from the short path's, not rounded.
double LongPathKm(double shortPathKm);

// The opposite of a bearing in degrees, 0 up to 360, not rounded.
double OppositeBearingDeg(double bearingDeg);

// Both paths from the own station's terms, worked out once for many targets.
PathPair PathPairTo(const PathFromHome& home, GeoPoint target);

PathPair ComputePathPair(GeoPoint home, GeoPoint target);

// The centre of what a Maidenhead locator of 2, 4, 6, 8 or 10 characters names
// (letters in any case): a field, square, subsquare, extended square or extended
// subsquare. Six characters give the program's own position for a typed locator.
// Nothing for any other text.
std::optional<GeoPoint> LocatorCentre(std::string_view locator);

// Both paths to the centre of a locator; nothing when it is none.
std::optional<PathPair> PathPairToLocator(GeoPoint home, std::string_view locator);

}  // namespace korvalinde
