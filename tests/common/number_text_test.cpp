#include "common/number_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace korvalinde {
namespace {

struct NumberCase {
  double value;
  int width;
  int decimals;
  const char* text;
};

TEST(NumberText, RoundsHalvesAwayFromZeroOnTheExactValue) {
  const NumberCase cases[] = {
      {0.125, 0, 2, "0.13"},    // an exact half: printf would give 0.12
      {-0.125, 0, 2, "-0.13"},
      {287.5, 0, 0, "288"},
      {0.5, 0, 0, "1"},
      {2.5, 0, 0, "3"},         // printf: 2
      {-2.5, 0, 0, "-3"},
      {351.125, 0, 2, "351.13"},
      {2.675, 0, 2, "2.67"},    // the double is just below 2.675
      {1.005, 0, 2, "1.00"},    // likewise below
      {-0.005, 0, 2, "-0.01"},  // the double is just above 0.005 in magnitude
      {0.0049999999999999, 0, 2, "0.00"},
      {287.633, 0, 0, "288"},
      {9.999, 0, 2, "10.00"},   // the carry runs through every digit
      {-99.96, 0, 1, "-100.0"},
  };
  for (const NumberCase& c : cases) {
    EXPECT_EQ(NumberText(c.value, c.width, c.decimals), c.text) << c.value << " with " << c.decimals;
  }
}

TEST(NumberText, RightAlignsInTheWidthAndNeverCuts) {
  const NumberCase cases[] = {
      {287.633, 5, 0, "  288"},
      {350.0, 6, 2, "350.00"},
      {52.3, 6, 2, " 52.30"},
      {-0.77, 6, 2, " -0.77"},
      {999.996, 6, 2, "1000.00"},
      {123456.789, 3, 1, "123456.8"},
      {7.0, 1, 0, "7"},
      {1e20, 0, 0, "100000000000000000000"},
  };
  for (const NumberCase& c : cases) {
    EXPECT_EQ(NumberText(c.value, c.width, c.decimals), c.text) << c.value;
  }
}

// A value that rounds to zero carries no sign, as the old runtime wrote it.
TEST(NumberText, ZeroResultsHaveNoSign) {
  EXPECT_EQ(NumberText(-0.0, 6, 2), "  0.00");
  EXPECT_EQ(NumberText(-0.004, 6, 2), "  0.00");
  EXPECT_EQ(NumberText(-0.4, 0, 0), "0");
  EXPECT_EQ(NumberText(0.0, 0, 0), "0");
}

TEST(NumberText, KeepsEveryDigitOfLargeAndTinyValues) {
  EXPECT_EQ(NumberText(0.1, 0, 20), "0.10000000000000000555");
  EXPECT_EQ(NumberText(1e-300, 0, 2), "0.00");
  EXPECT_EQ(NumberText(5e-324, 0, 1074).back(), '5');
  EXPECT_EQ(NumberText(1.7976931348623157e308, 0, 0).size(), 309u);
}

// The rounding done on the standard library's exact fixed-point text: what the
// number text gave before it had digits of its own, and what it must still give
// byte for byte where that library function is missing.
std::string ReferenceNumberText(double value, int decimals) {
  std::vector<char> exact(309 + 1 + 1075 + 2);
  const auto result = std::to_chars(exact.data(), exact.data() + exact.size(), std::fabs(value),
                                    std::chars_format::fixed, 1075);
  const std::string text(exact.data(), result.ptr);
  const std::size_t point = text.find('.');
  std::string digits = text.substr(0, point) + text.substr(point + 1, static_cast<std::size_t>(decimals));
  if (text[point + 1 + static_cast<std::size_t>(decimals)] >= '5') {
    std::size_t i = digits.size();
    while (i > 0 && digits[i - 1] == '9') digits[--i] = '0';
    if (i == 0) {
      digits.insert(digits.begin(), '1');
    } else {
      ++digits[i - 1];
    }
  }
  if (decimals > 0) digits.insert(digits.size() - static_cast<std::size_t>(decimals), 1, '.');
  if (std::signbit(value) && digits.find_first_not_of("0.") != std::string::npos) digits.insert(0, 1, '-');
  return digits;
}

double FromBits(std::uint64_t bits) {
  double value = 0;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

// Halves of every kind, the extremes, subnormals, and random bit patterns of every
// magnitude, each at several decimal counts.
TEST(NumberText, MatchesTheStandardLibrarysExactDigitsOnALargeTable) {
  std::vector<double> values = {
      0.0, -0.0, 0.5, 1.5, 2.5, 0.125, 0.375, 2.675, 1.005, 287.5, 350.0, 999.995, 0.045,
      std::numeric_limits<double>::max(), std::numeric_limits<double>::min(),
      std::numeric_limits<double>::denorm_min(), -std::numeric_limits<double>::denorm_min(),
      std::nextafter(std::numeric_limits<double>::min(), 0.0), 9007199254740992.0, 9007199254740993.0,
      1e22, 1e23, 1e300, 1e-300, 4503599627370495.5};
  for (int k = 1; k <= 12; ++k) {
    for (int n = -41; n <= 41; n += 2) values.push_back(std::ldexp(n, -k));  // odd multiples of 2^-k
  }
  std::mt19937_64 random(20240612);
  for (int i = 0; i < 4000; ++i) {
    const double value = FromBits(random());
    if (std::isfinite(value)) values.push_back(value);
  }
  std::uniform_real_distribution<double> degrees(-400.0, 400.0);
  for (int i = 0; i < 4000; ++i) values.push_back(degrees(random));

  for (const double value : values) {
    for (const int decimals : {0, 1, 2, 3, 6, 17, 40}) {
      ASSERT_EQ(NumberText(value, 0, decimals), ReferenceNumberText(value, decimals))
          << std::hexfloat << value << " with " << decimals;
    }
  }
  for (const double value : {std::numeric_limits<double>::denorm_min(), 0.1, 1e-310, -2.5e-320}) {
    EXPECT_EQ(NumberText(value, 0, 1074), ReferenceNumberText(value, 1074)) << std::hexfloat << value;
  }
}

TEST(CoordinateTexts, WriteWestAndNorth) {
  EXPECT_EQ(LongitudeText(10.0), "350.00 W");
  EXPECT_EQ(LongitudeText(8.0416666666666667), "351.96 W");
  EXPECT_EQ(LongitudeText(359.79166666666669), "  0.21 W");
  EXPECT_EQ(LongitudeText(360.0), "  0.00 W");
  EXPECT_EQ(LatitudeText(52.3), " 52.30 N");
  EXPECT_EQ(LatitudeText(50.020833333333336), " 50.02 N");
  EXPECT_EQ(LatitudeText(-0.77083333333333337), " -0.77 N");
}

// `numerator` / `denominator` degrees to two decimals by whole-number arithmetic,
// halves away from zero, right-aligned in 6.
std::string ExactCoordinateText(long numerator, long denominator) {
  const long magnitude = numerator < 0 ? -numerator : numerator;
  const long hundredths = (magnitude * 200 + denominator) / (2 * denominator);
  std::string text = std::to_string(hundredths / 100) + "." + std::to_string(hundredths % 100 / 10) +
                     std::to_string(hundredths % 10);
  if (numerator < 0 && hundredths != 0) text.insert(0, "-");
  return std::string(6 - std::min<std::size_t>(6, text.size()), ' ') + text;
}

// Every subsquare centre against whole-number arithmetic: a centre's longitude is
// an odd number of 1/24 degrees, and for one in three the text of 360 - longitude
// stands exactly on a half of a hundredth.
TEST(CoordinateTexts, EverySubsquareCentreMatchesExactArithmetic) {
  int halves = 0;
  int centres = 0;
  for (int degrees = 0; degrees < 360; degrees += 2) {
    for (int k = 0; k < 24; ++k) {
      const double longitude = degrees + (k + 0.5) / 12.0;
      const long west24ths = 360L * 24 - (24L * degrees + 2 * k + 1);
      ++centres;
      if (west24ths * 100 % 24 == 12) ++halves;
      EXPECT_EQ(LongitudeText(longitude), ExactCoordinateText(west24ths, 24) + " W") << longitude;
    }
  }
  EXPECT_EQ(halves * 3, centres);
  for (int degrees = -90; degrees < 90; ++degrees) {
    for (int k = 0; k < 24; ++k) {
      const double latitude = degrees + (k + 0.5) / 24.0;
      EXPECT_EQ(LatitudeText(latitude), ExactCoordinateText(48L * degrees + 2 * k + 1, 48) + " N") << latitude;
    }
  }
}

}  // namespace
}  // namespace korvalinde
