// Round and Trunc at the ends of the double range, where a plain conversion to an
// integer would be undefined, and ClampToPixel at the ends of the 16-bit range.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "common/rounding.h"

namespace korvalinde {
namespace {

struct WholeCase {
  double x;
  long rounded;
  long truncated;
};

TEST(Rounding, GivesTheNearestEndOfThe32BitRangeBeyondItAndZeroForNaN) {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  const WholeCase cases[] = {
      {2.5, 3, 2},
      {-2.5, -3, -2},
      {-0.7, -1, 0},
      {2147483646.6, 2147483647, 2147483646},
      {-2147483647.6, -2147483648, -2147483647},
      {2147483647.0, 2147483647, 2147483647},
      {2147483648.0, 2147483647, 2147483647},
      {-2147483649.0, -2147483648, -2147483648},
      {1e30, 2147483647, 2147483647},
      {-1e308, -2147483648, -2147483648},
      {kInf, 2147483647, 2147483647},
      {-kInf, -2147483648, -2147483648},
      {std::nan(""), 0, 0},
  };
  for (const WholeCase& c : cases) {
    EXPECT_EQ(Round(c.x), c.rounded) << c.x;
    EXPECT_EQ(Trunc(c.x), c.truncated) << c.x;
  }
}

TEST(Rounding, ClampToPixelKeepsThe16BitRange) {
  EXPECT_EQ(ClampToPixel(150), 150);
  EXPECT_EQ(ClampToPixel(-32768), -32768);
  EXPECT_EQ(ClampToPixel(32767), 32767);
  EXPECT_EQ(ClampToPixel(32770), 32767) << "not wrapped round to -32766";
  EXPECT_EQ(ClampToPixel(-2147483648L), -32768);
}

}  // namespace
}  // namespace korvalinde
