#pragma once
// The program-wide records that the steps of a run hand to each other.

#include <array>
#include <cstdint>
#include <string>

namespace korvalinde {

// Longitude in degrees East, a West longitude W held as 360 - W (0 to 360);
// latitude in degrees North.
struct GeoPoint {
  double longitude = 0.0;
  double latitude = 0.0;
};

struct HomeStation {
  std::string locatorText;  // as read from the file, at most six characters
  GeoPoint position;
};

struct TargetStation {
  std::array<char, 6> locator{};  // L1 .. L6
  std::string locatorText;        // the same six characters as one text
  GeoPoint position;
};

// Panel factors and map scales of the adapter in use; all 0 until a profile applies.
struct DisplayProfile {
  double unitX = 0.0;
  double unitY = 0.0;
  double mapScaleX = 0.0;  // map pixels per degree of longitude
  double mapScaleY = 0.0;  // map pixels per degree of latitude
};

struct PathResult {
  double distanceKm = 0.0;  // not rounded
  double bearingDeg = 0.0;  // a whole number, 0 to 360
};

struct MapPixel {
  std::int16_t x = 0;
  std::int16_t y = 0;
};

}  // namespace korvalinde
