/*
 * Draws a log's contacts on the azimuthal map around the home station, and reads the radius a user
 * asks for. Both overloads run one template, which opens graphics before anything is drawn and
 * passes the targets on in a single call.
 */
#include "log/azimuthal_log_map.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "map/azimuthal_map.h"
#include "pc/graphics.h"
#include "pc/machine.h"

namespace korvalinde {

namespace {

template <typename Contacts>
void DrawAzimuthalLogMapOf(Machine& machine, const HomeStation& home, const Contacts& contacts, double radiusKm) {
  Graphics& graphics = machine.graphics();
  int driver = DETECT;
  int mode = 0;
  graphics.InitGraph(driver, mode, "");
  std::vector<GeoPoint> targets;
  for (const LogContact& contact : contacts) {
    // The test is hasPosition, not onMap: a contact beyond the other map is drawn here too.
    if (contact.hasPosition) targets.push_back(contact.target.position);
  }
  DrawAzimuthalMap(graphics, home.position, radiusKm, targets);
}

}  // namespace

void DrawAzimuthalLogMap(Machine& machine, const HomeStation& home, const std::vector<LogContact>& contacts,
                         double radiusKm) {
  DrawAzimuthalLogMapOf(machine, home, contacts, radiusKm);
}

void DrawAzimuthalLogMap(Machine& machine, const HomeStation& home, const ContactList& contacts, double radiusKm) {
  DrawAzimuthalLogMapOf(machine, home, contacts, radiusKm);
}

// Digits with at most one decimal point, nothing else: strtod for the value, as
// Emscripten's standard library has no std::from_chars for doubles.
std::optional<double> ReadMapRadiusKm(std::string_view text) {
  bool point = false;
  bool digit = false;
  for (const char c : text) {
    if (c == '.' && !point) {
      point = true;
    } else if (c >= '0' && c <= '9') {
      digit = true;
    } else {
      return std::nullopt;
    }
  }
  // An empty text or a lone "." ends here; ".5" and "5." pass.
  if (!digit) return std::nullopt;
  const double value = std::strtod(std::string(text).c_str(), nullptr);
  // Enough digits overflow to infinity, and "0.0" is no radius.
  if (!std::isfinite(value) || !(value > 0) || value > FullAzimuthalRadiusKm()) return std::nullopt;
  return value;
}

}  // namespace korvalinde
