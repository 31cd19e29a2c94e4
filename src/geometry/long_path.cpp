#include "geometry/long_path.h"

#include <array>
#include <cmath>
#include <numbers>

namespace korvalinde {
namespace {

constexpr double kFullCircleDeg = 360.0;
constexpr double kHalfCircleDeg = 180.0;

// The rounded bearing turned round, in the program's whole degrees from 0 to 360.
// A short bearing of 180 that was a little under it turns into 360, one a little
// over it into 0, as rounding the opposite of the unrounded bearing would give;
// the antipode's 180 turns into 0.
double OppositeWholeBearing(double bearingDeg, double fullCircleRad) {
  if (bearingDeg == kHalfCircleDeg) return fullCircleRad < std::numbers::pi ? kFullCircleDeg : 0.0;
  return bearingDeg < kHalfCircleDeg ? bearingDeg + kHalfCircleDeg : bearingDeg - kHalfCircleDeg;
}

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// The index of a locator character at `position`, or -1: letters A-R for the
// field, A-X for the subsquares, digits for the squares.
int CharacterIndex(char c, std::size_t position) {
  const char u = Upper(c);
  if (position / 2 % 2 == 1) return c >= '0' && c <= '9' ? c - '0' : -1;
  const char last = position < 2 ? 'R' : 'X';
  return u >= 'A' && u <= last ? u - 'A' : -1;
}

// Each pair's divisions of the one before, in degrees of longitude and latitude.
struct Division {
  double lonDeg;
  double latDeg;
};
constexpr std::array<Division, 5> kDivisions = {{
    {20.0, 10.0},                   // field
    {2.0, 1.0},                     // square
    {2.0 / 24, 1.0 / 24},           // subsquare
    {2.0 / 240, 1.0 / 240},         // extended square
    {2.0 / 5760, 1.0 / 5760},       // extended subsquare
}};

}  // namespace

double LongPathKm(double shortPathKm) { return kGreatCircleKm - shortPathKm; }

double OppositeBearingDeg(double bearingDeg) {
  const double opposite = bearingDeg + kHalfCircleDeg;
  return opposite >= kFullCircleDeg ? opposite - kFullCircleDeg : opposite;
}

PathPair PathPairTo(const PathFromHome& home, GeoPoint target) {
  const PathResult shortPath = home.To(target);
  // Only a short bearing of 180 needs the side it was rounded from.
  const double fullCircle = shortPath.bearingDeg == kHalfCircleDeg ? home.Steps(target).fullCircle : 0.0;
  return {shortPath, {LongPathKm(shortPath.distanceKm), OppositeWholeBearing(shortPath.bearingDeg, fullCircle)}};
}

PathPair ComputePathPair(GeoPoint home, GeoPoint target) { return PathPairTo(PathFromHome(home), target); }

std::optional<GeoPoint> LocatorCentre(std::string_view locator) {
  if (locator.size() < 2 || locator.size() > 2 * kDivisions.size() || locator.size() % 2 != 0) return std::nullopt;
  std::array<int, 2 * kDivisions.size()> index{};
  for (std::size_t i = 0; i < locator.size(); ++i) {
    index[i] = CharacterIndex(locator[i], i);
    if (index[i] < 0) return std::nullopt;
  }
  // The field and the square in whole degrees, as the program adds them, the field
  // longitude of A to I held as 360 - W; then the finer pairs, and half the last
  // pair's division to its centre.
  double lon = index[0] >= 9 ? 20.0 * (index[0] - 9) : 20.0 * index[0] + 180;
  double lat = 10.0 * (index[1] - 9);
  const std::size_t pairs = locator.size() / 2;
  if (pairs >= 2) {
    lon += 2.0 * index[2];
    lat += index[3];
  }
  if (pairs == 3) {
    // The program's own sum for a typed locator: the subsquare's centre in one step.
    return GeoPoint{lon + (index[4] + 0.5) / 12, lat + (index[5] + 0.5) / 24};
  }
  for (std::size_t pair = 2; pair < pairs; ++pair) {
    lon += kDivisions[pair].lonDeg * index[2 * pair];
    lat += kDivisions[pair].latDeg * index[2 * pair + 1];
  }
  return GeoPoint{lon + kDivisions[pairs - 1].lonDeg / 2, lat + kDivisions[pairs - 1].latDeg / 2};
}

std::optional<PathPair> PathPairToLocator(GeoPoint home, std::string_view locator) {
  const std::optional<GeoPoint> centre = LocatorCentre(locator);
  if (!centre) return std::nullopt;
  return ComputePathPair(home, *centre);
}

}  // namespace korvalinde
