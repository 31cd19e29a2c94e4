#include "common/number_text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <string_view>
#include <utility>

namespace korvalinde {
namespace {

// Any double is written exactly with 1074 fraction digits (its lowest bit is
// 2^-1074); one more gives every kept digit its rounding digit.
constexpr int kMaxDecimals = 1074;
constexpr int kExactFractionDigits = kMaxDecimals + 1;

// Digits of the magnitude with `decimals` fraction digits, rounded halves away
// from zero. The rounding looks at the exact decimal expansion, so a value that
// is a true half (0.125) goes up while one just below it in binary (2.675) does
// not; printf would round the first to even.
std::string RoundedDigits(double magnitude, int decimals) {
  // 309 integer digits, the point and every fraction digit of the largest double.
  std::array<char, 309 + 1 + kExactFractionDigits + 1> exact{};
  const auto result = std::to_chars(exact.data(), exact.data() + exact.size(), magnitude,
                                    std::chars_format::fixed, kExactFractionDigits);
  std::string_view text(exact.data(), static_cast<std::size_t>(result.ptr - exact.data()));

  const std::size_t point = text.find('.');
  std::string digits(text.substr(0, point));
  digits.append(text.substr(point + 1, static_cast<std::size_t>(decimals)));
  const bool round_up = text[point + 1 + static_cast<std::size_t>(decimals)] >= '5';

  if (round_up) {
    std::size_t i = digits.size();
    while (i > 0 && digits[i - 1] == '9') digits[--i] = '0';
    if (i == 0) {
      digits.insert(digits.begin(), '1');
    } else {
      ++digits[i - 1];
    }
  }
  if (decimals > 0) digits.insert(digits.size() - static_cast<std::size_t>(decimals), 1, '.');
  return digits;
}

std::string NonFiniteText(double value) {
  if (std::isnan(value)) return "nan";
  return value < 0 ? "-inf" : "inf";
}

bool AllZero(const std::string& digits) {
  return digits.find_first_not_of("0.") == std::string::npos;
}

std::string RightAligned(std::string text, int width) {
  if (static_cast<int>(text.size()) < width) {
    text.insert(0, static_cast<std::size_t>(width) - text.size(), ' ');
  }
  return text;
}

}  // namespace

std::string NumberText(double value, int width, int decimals) {
  decimals = std::clamp(decimals, 0, kMaxDecimals);
  if (!std::isfinite(value)) return RightAligned(NonFiniteText(value), width);

  std::string text = RoundedDigits(std::fabs(value), decimals);
  // A value that rounds to zero is written without a sign, negative zero too.
  if (std::signbit(value) && !AllZero(text)) text.insert(0, 1, '-');
  return RightAligned(std::move(text), width);
}

std::string LongitudeText(double longitude) { return NumberText(360.0 - longitude, 6, 2) + " W"; }

std::string LatitudeText(double latitude) { return NumberText(latitude, 6, 2) + " N"; }

}  // namespace korvalinde
