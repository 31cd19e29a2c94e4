#include "common/number_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace korvalinde {
namespace {

// Any double is written exactly with 1074 fraction digits (its lowest bit is
// 2^-1074); one more gives every kept digit its rounding digit.
constexpr int kMaxDecimals = 1074;

// A non-negative whole number in base 10^9 limbs, lowest first: enough to write a
// double's exact decimal expansion without the floating-point std::to_chars, which
// not every standard library has.
class DecimalNumber {
 public:
  explicit DecimalNumber(std::uint64_t value) {
    do {
      limbs_.push_back(static_cast<std::uint32_t>(value % kBase));
      value /= kBase;
    } while (value != 0);
  }

  void MultiplyBy(std::uint32_t factor) {
    std::uint64_t carry = 0;
    for (std::uint32_t& limb : limbs_) {
      const std::uint64_t product = std::uint64_t{limb} * factor + carry;
      limb = static_cast<std::uint32_t>(product % kBase);
      carry = product / kBase;
    }
    while (carry != 0) {
      limbs_.push_back(static_cast<std::uint32_t>(carry % kBase));
      carry /= kBase;
    }
  }

  // Multiplies by base^exponent, in steps whose factor fits 32 bits.
  void MultiplyByPower(std::uint32_t base, int exponent, std::uint32_t stepFactor, int stepExponent) {
    for (; exponent >= stepExponent; exponent -= stepExponent) MultiplyBy(stepFactor);
    std::uint32_t rest = 1;
    for (; exponent > 0; --exponent) rest *= base;
    MultiplyBy(rest);
  }

  std::string Digits() const {
    std::string text = std::to_string(limbs_.back());
    for (std::size_t i = limbs_.size() - 1; i-- > 0;) {
      const std::string limb = std::to_string(limbs_[i]);
      text.append(kLimbDigits - limb.size(), '0');
      text += limb;
    }
    return text;
  }

 private:
  static constexpr std::uint32_t kBase = 1'000'000'000;
  static constexpr std::size_t kLimbDigits = 9;
  std::vector<std::uint32_t> limbs_;
};

// The integer digits of a finite `magnitude` >= 0 and its first `fractionDigits`
// fraction digits, cut off, not rounded. A double is m * 2^e with a whole m; for
// e < 0 that is m * 5^-e / 10^-e, so the digits of m * 5^-e are exact.
struct ExactDecimal {
  std::string integer;
  std::string fraction;
};

ExactDecimal ExactDigits(double magnitude, int fractionDigits) {
  int exponent = 0;
  const double fraction = std::frexp(magnitude, &exponent);
  // 53 significant bits: the mantissa as a whole number, at most 2^53.
  constexpr int kMantissaBits = 53;
  auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, kMantissaBits));
  exponent -= kMantissaBits;
  // Subnormals have fewer bits; drop trailing zero bits so the exponent stays small.
  while (mantissa != 0 && mantissa % 2 == 0 && exponent < 0) {
    mantissa /= 2;
    ++exponent;
  }

  DecimalNumber number(mantissa);
  ExactDecimal exact;
  if (exponent >= 0) {
    number.MultiplyByPower(2, exponent, 1U << 31, 31);
    exact.integer = number.Digits();
  } else {
    const int scale = -exponent;
    number.MultiplyByPower(5, scale, 1'220'703'125, 13);  // 5^13
    std::string digits = number.Digits();
    if (digits.size() <= static_cast<std::size_t>(scale)) {
      digits.insert(0, static_cast<std::size_t>(scale) + 1 - digits.size(), '0');
    }
    const std::size_t point = digits.size() - static_cast<std::size_t>(scale);
    exact.integer = digits.substr(0, point);
    exact.fraction = digits.substr(point);
  }
  exact.fraction.resize(static_cast<std::size_t>(fractionDigits), '0');
  return exact;
}

// The magnitude in whole units of 10^-decimals, rounded halves away from zero, as
// digits without a point: 2.675 with 2 decimals is "267". The rounding looks at the
// exact decimal expansion, so a value that is a true half (0.125) goes up while one
// just below it in binary (2.675) does not; printf would round the first to even.
//
// The common value, not within rounding error of a half at its last decimal, takes
// a shorter way: the scaled product is then within half an ulp of the exact one, too
// little to cross the half. Nothing when the value is too near a half, or too large,
// to tell this way.
std::optional<std::uint64_t> FastRoundedUnits(double magnitude, int decimals) {
  static constexpr double kPowers[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  if (decimals >= static_cast<int>(std::size(kPowers))) return std::nullopt;
  const double scaled = magnitude * kPowers[decimals];
  if (!(scaled < 1e15)) return std::nullopt;
  const double whole = std::floor(scaled);
  const double fraction = scaled - whole;
  if (std::fabs(fraction - 0.5) <= scaled * 0x1p-50 + 0x1p-60) return std::nullopt;
  return static_cast<std::uint64_t>(whole) + (fraction > 0.5 ? 1 : 0);
}

std::string ExactRoundedUnits(double magnitude, int decimals) {
  const ExactDecimal exact = ExactDigits(magnitude, decimals + 1);
  std::string units = exact.integer;
  units.append(exact.fraction, 0, static_cast<std::size_t>(decimals));
  if (exact.fraction.back() >= '5') {
    std::size_t i = units.size();
    while (i > 0 && units[i - 1] == '9') units[--i] = '0';
    if (i == 0) {
      units.insert(units.begin(), '1');
    } else {
      ++units[i - 1];
    }
  }
  return units;
}

std::string_view NonFiniteText(double value) {
  if (std::isnan(value)) return "nan";
  return value < 0 ? "-inf" : "inf";
}

void AppendRightAligned(std::string& out, std::string_view text, int width) {
  if (static_cast<int>(text.size()) < width) out.append(static_cast<std::size_t>(width) - text.size(), ' ');
  out += text;
}

// `units` (digits) with the last `decimals` of them after the point, at least one
// digit before it, right-aligned in `width`: "5" with 2 decimals is "0.05".
void AppendFixed(std::string& out, bool negative, std::string_view units, int decimals, int width) {
  const auto fractionDigits = static_cast<std::size_t>(decimals);
  const std::size_t integerDigits = units.size() > fractionDigits ? units.size() - fractionDigits : 0;
  const std::size_t length = (negative ? 1 : 0) + std::max<std::size_t>(integerDigits, 1) +
                             (fractionDigits > 0 ? fractionDigits + 1 : 0);
  // Blanks first, then the characters written in place.
  out.resize(out.size() + std::max(length, static_cast<std::size_t>(std::max(width, 0))), ' ');
  char* at = out.data() + out.size() - length;
  if (negative) *at++ = '-';
  if (integerDigits == 0) {
    *at++ = '0';
  } else {
    at = std::copy_n(units.data(), integerDigits, at);
  }
  if (fractionDigits == 0) return;
  *at++ = '.';
  if (units.size() < fractionDigits) at = std::fill_n(at, fractionDigits - units.size(), '0');
  std::copy(units.begin() + static_cast<std::ptrdiff_t>(integerDigits), units.end(), at);
}

}  // namespace

void AppendNumberText(std::string& out, double value, int width, int decimals) {
  decimals = std::clamp(decimals, 0, kMaxDecimals);
  if (!std::isfinite(value)) return AppendRightAligned(out, NonFiniteText(value), width);

  // A value that rounds to zero is written without a sign, negative zero too.
  if (const std::optional<std::uint64_t> units = FastRoundedUnits(std::fabs(value), decimals)) {
    char digits[24];
    const char* end = std::to_chars(std::begin(digits), std::end(digits), *units).ptr;
    const bool negative = std::signbit(value) && *units != 0;
    return AppendFixed(out, negative, std::string_view(digits, static_cast<std::size_t>(end - digits)), decimals,
                       width);
  }
  const std::string units = ExactRoundedUnits(std::fabs(value), decimals);
  const bool negative = std::signbit(value) && units.find_first_not_of('0') != std::string::npos;
  AppendFixed(out, negative, units, decimals, width);
}

std::string NumberText(double value, int width, int decimals) {
  std::string text;
  AppendNumberText(text, value, width, decimals);
  return text;
}

std::string LongitudeText(double longitude) { return NumberText(360.0 - longitude, 6, 2) + " W"; }

std::string LatitudeText(double latitude) { return NumberText(latitude, 6, 2) + " N"; }

}  // namespace korvalinde
