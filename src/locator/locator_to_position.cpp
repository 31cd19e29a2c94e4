#include "locator/locator_to_position.h"

namespace korvalinde {
namespace {

// A character enters by its code in the PC character set, 0 to 255, whatever the
// signedness of char.
int Code(char c) { return static_cast<unsigned char>(c); }

// J and everything after it count east from Greenwich; A to I are the western
// half, held as 360 - W. The split keeps a well-formed locator inside (0, 360).
int FieldLongitude(int c1) { return c1 >= 'J' ? 20 * (c1 - 'J') : 20 * (c1 - 'A') + 180; }

int FieldLatitude(int c2) { return 10 * (c2 - 'J'); }

// 64.5 is the code of A less half a subsquare: the result is the subsquare's centre.
double SubsquareLongitude(int c5) { return (c5 - 64.5) / 12.0; }
double SubsquareLatitude(int c6) { return (c6 - 64.5) / 24.0; }

}  // namespace

GeoPoint LocatorToPosition(const std::array<char, 6>& locator) {
  const int fieldAndSquareLon = FieldLongitude(Code(locator[0])) + 2 * (Code(locator[2]) - '0');
  const int fieldAndSquareLat = FieldLatitude(Code(locator[1])) + (Code(locator[3]) - '0');
  return GeoPoint{
      .longitude = fieldAndSquareLon + SubsquareLongitude(Code(locator[4])),
      .latitude = fieldAndSquareLat + SubsquareLatitude(Code(locator[5])),
  };
}

}  // namespace korvalinde
