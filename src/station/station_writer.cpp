#include "station/station_writer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string_view>
#include <vector>

#include "common/number_text.h"
#include "station/station_reader.h"

namespace korvalinde {
namespace {

constexpr std::size_t kNumberWidth = StationReader::kFieldWidths[3];
constexpr int kMostDecimals = 6;

// `value` with `decimals` digits after the point, halves away from zero, without
// the zeros at its end (and without the point when nothing follows it).
std::string DecimalText(double value, int decimals) {
  if (value == 0) value = 0;  // no "-0"
  std::string text = NumberText(value, 0, decimals);
  if (text.find('.') != std::string::npos) {
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.') text.pop_back();
  }
  if (text == "-0") text = "0";
  return text;
}

// The texts that fit the field, nearest to `value` first: at the most decimals that
// fit, the rounded text and its neighbours one step in the last decimal either side.
std::vector<std::string> FittingTexts(double value) {
  for (int decimals = kMostDecimals; decimals >= 0; --decimals) {
    const std::string rounded = DecimalText(value, decimals);
    if (rounded.size() > kNumberWidth) continue;
    const double step = std::pow(10.0, -decimals);
    const double at = std::strtod(rounded.c_str(), nullptr);
    std::vector<std::string> texts = {rounded};
    for (const double neighbour : {at - step, at + step}) {
      const std::string text = DecimalText(neighbour, decimals);
      if (text.size() <= kNumberWidth) texts.push_back(text);
    }
    std::stable_sort(texts.begin(), texts.end(), [&](const std::string& a, const std::string& b) {
      return std::fabs(std::strtod(a.c_str(), nullptr) - value) < std::fabs(std::strtod(b.c_str(), nullptr) - value);
    });
    return texts;
  }
  return {DecimalText(value, 0)};
}

// The first of `texts` whose reading shows as `wanted` does, else the first.
std::string ChooseText(const std::vector<std::string>& texts,
                       const std::function<bool(const std::string&)>& showsAsWanted) {
  for (const std::string& text : texts) {
    if (showsAsWanted(text)) return text;
  }
  return texts.front();
}

HomeStation ReadWith(const std::string& latitude, const std::string& longitude) {
  return ReadStationText("\r\n\r\n\r\n" + latitude + "\r\n" + longitude + "\r\n");
}

}  // namespace

void FillPositionFields(GeoPoint position, StationFields& fields) {
  const std::string wantedLatitude = LatitudeText(position.latitude);
  fields.latitude = ChooseText(FittingTexts(position.latitude), [&](const std::string& text) {
    return LatitudeText(ReadWith(text, "0").position.latitude) == wantedLatitude;
  });
  // West positive, East negative; the program's 360 - W for the West comes back.
  const double west = position.longitude > 180 ? 360 - position.longitude : -position.longitude;
  const std::string wantedLongitude = LongitudeText(position.longitude);
  fields.longitude = ChooseText(FittingTexts(west), [&](const std::string& text) {
    return LongitudeText(ReadWith("0", text).position.longitude) == wantedLongitude;
  });
}

std::string StationFileText(const StationFields& fields) {
  std::string text;
  for (const std::string_view line : {std::string_view(fields.call), std::string_view(fields.place),
                                      std::string_view(fields.locator), std::string_view(fields.latitude),
                                      std::string_view(fields.longitude), std::string_view("0")}) {
    text += line;
    text += "\r\n";
  }
  return text;
}

}  // namespace korvalinde
