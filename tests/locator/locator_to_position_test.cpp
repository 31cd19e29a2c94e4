#include "locator/locator_to_position.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string_view>

namespace korvalinde {
namespace {

std::array<char, 6> Chars(std::string_view text) {
  std::array<char, 6> chars{};
  for (std::size_t i = 0; i < chars.size(); ++i) chars[i] = text[i];
  return chars;
}

struct PositionCase {
  const char* locator;
  double longitude;
  double latitude;
  const char* why;  // what the case shows
};

// Whatever stands in the six positions goes through the same arithmetic, so the
// placeholder dots and lower case give far-off positions the map check refuses.
TEST(LocatorToPosition, GivesTheCentreOfTheSubsquareByTheCharacterCodes) {
  const PositionCase cases[] = {
      {"JO40AA", 8.0416666666667, 50.0208333333333, "east of Greenwich"},
      {"IO91VL", 359.7916666666667, 51.4791666666667, "west of Greenwich, as 0 to 360"},
      {"AA00AA", 180.0416666666667, -89.9791666666667, "the first subsquare"},
      {"RR99XX", 179.9583333333333, 89.9791666666667, "the last subsquare"},
      {"JO52AH", 10.0416666666667, 52.3125, "the station of the examples"},
      {"IO91WM", 359.875, 51.5208333333333, "just west of Greenwich"},
      {"KO02MM", 21.0416666666667, 52.5208333333333, "a field east of J"},
      {"JO40..", 6.4583333333333, 49.2291666666667, "the entry field's placeholder dots"},
      {"JO40  ", 5.2916666666667, 48.6458333333333, "spaces"},
      {"......", -205.5416666666667, -282.7708333333333, "nothing typed"},
      {"jo40aa", 650.7083333333333, 371.3541666666667, "lower case counts by its code"},
      {"SO40AA", 188.0416666666667, 50.0208333333333, "S continues past R: as A, 180"},
  };
  for (const PositionCase& c : cases) {
    const GeoPoint p = LocatorToPosition(Chars(c.locator));
    EXPECT_NEAR(p.longitude, c.longitude, 1e-12) << c.locator << ": " << c.why;
    EXPECT_NEAR(p.latitude, c.latitude, 1e-12) << c.locator << ": " << c.why;
  }
}

// A byte above 127 is its PC character code, never a negative char.
TEST(LocatorToPosition, ReadsHighBytesAsCodesUpTo255) {
  const GeoPoint p = LocatorToPosition({'\xC8', '\xFF', '0', '0', '\x80', 'A'});
  EXPECT_NEAR(p.longitude, 20 * (200 - 74) + (128 - 64.5) / 12, 1e-12);
  EXPECT_NEAR(p.latitude, 10 * (255 - 74) + 0.5 / 24, 1e-12);
}

// The split at J keeps every well-formed locator strictly inside (0, 360) and
// (-90, 90), the two halves of the world meeting without a gap at Greenwich.
TEST(LocatorToPosition, WellFormedLocatorsStayInsideTheRanges) {
  for (char fieldLon = 'A'; fieldLon <= 'R'; ++fieldLon) {
    for (char squareLon = '0'; squareLon <= '9'; ++squareLon) {
      for (char subLon = 'A'; subLon <= 'X'; ++subLon) {
        const GeoPoint p = LocatorToPosition({fieldLon, 'A', squareLon, '0', subLon, 'A'});
        ASSERT_GT(p.longitude, 0.0);
        ASSERT_LT(p.longitude, 360.0);
        // The plain Maidenhead longitude, -180 to 180, taken modulo 360.
        const double plain = 20 * (fieldLon - 'A') - 180 + 2 * (squareLon - '0') + (subLon - 'A' + 0.5) / 12;
        ASSERT_NEAR(p.longitude, std::fmod(plain + 360, 360), 1e-9) << fieldLon << squareLon << subLon;
      }
    }
  }
  EXPECT_GT(LocatorToPosition(Chars("AA00AA")).latitude, -90.0);
  EXPECT_LT(LocatorToPosition(Chars("RR99XX")).latitude, 90.0);
}

}  // namespace
}  // namespace korvalinde
