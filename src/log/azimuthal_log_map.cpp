#include "log/azimuthal_log_map.h"

#include <charconv>
#include <cmath>

#include "map/azimuthal_map.h"
#include "pc/graphics.h"
#include "pc/machine.h"

namespace korvalinde {

void DrawAzimuthalLogMap(Machine& machine, const HomeStation& home, const std::vector<LogContact>& contacts,
                         double radiusKm) {
  Graphics& graphics = machine.graphics();
  int driver = DETECT;
  int mode = 0;
  graphics.InitGraph(driver, mode, "");
  std::vector<GeoPoint> targets;
  for (const LogContact& contact : contacts) {
    if (contact.hasPosition) targets.push_back(contact.target.position);
  }
  DrawAzimuthalMap(graphics, home.position, radiusKm, targets);
}

std::optional<double> ReadMapRadiusKm(std::string_view text) {
  double value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value, std::chars_format::fixed);
  if (text.empty() || error != std::errc() || stop != end || !std::isfinite(value)) return std::nullopt;
  if (!(value > 0) || value > FullAzimuthalRadiusKm()) return std::nullopt;
  return value;
}

}  // namespace korvalinde
