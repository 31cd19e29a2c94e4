// Any byte stream as STATION.DAT: the reader must give the same station however
// the stream is cut into reads, keep at most six locator characters, and yield
// numbers that the panel texts and the path computation can take.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "common/number_text.h"
#include "common/records.h"
#include "geometry/path.h"
#include "station/station_reader.h"

namespace {

using korvalinde::GeoPoint;
using korvalinde::HomeStation;

void Check(bool condition) {
  if (!condition) std::abort();
}

// The first byte picks the read size; the rest is the file.
HomeStation ReadInChunks(std::string_view text, std::size_t chunk) {
  korvalinde::StationReader reader;
  for (std::size_t at = 0; at < text.size(); at += chunk) {
    if (!reader.Feed(text.substr(at, chunk))) break;
  }
  return reader.Finish();
}

void CheckNumberText(double value) {
  const std::string text = korvalinde::NumberText(value, 6, 2);
  Check(text.size() >= 4 && text[text.size() - 3] == '.');
  const double shown = std::strtod(text.c_str(), nullptr);
  Check(std::fabs(shown - value) <= 0.005 + 1e-12 * std::fmax(1.0, std::fabs(value)));
}

void CheckPath(GeoPoint from, GeoPoint to) {
  const korvalinde::PathResult path = korvalinde::ComputePath(from, to);
  Check(path.distanceKm >= 0 && path.distanceKm <= 99999);
  Check(path.bearingDeg >= 0 && path.bearingDeg <= 360 && path.bearingDeg == std::round(path.bearingDeg));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t chunk = data[0] % 16 + 1;
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);

  const HomeStation whole = korvalinde::ReadStationText(text);
  const HomeStation chunked = ReadInChunks(text, chunk);
  Check(whole.locatorText == chunked.locatorText);
  Check(whole.position.latitude == chunked.position.latitude);
  Check(whole.position.longitude == chunked.position.longitude);
  Check(whole.locatorText.size() <= 6);
  Check(std::isfinite(whole.position.latitude) && std::isfinite(whole.position.longitude));

  CheckNumberText(whole.position.latitude);
  CheckNumberText(360 - whole.position.longitude);
  const GeoPoint jo40aa{8 + 0.5 / 12, 50 + 0.5 / 24};
  CheckPath(whole.position, jo40aa);
  CheckPath(jo40aa, whole.position);
  CheckPath(whole.position, whole.position);
  return 0;
}
