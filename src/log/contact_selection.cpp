#include "log/contact_selection.h"

#include "log/band_colours.h"
#include "pc/cp437.h"

namespace korvalinde {

std::optional<std::string> CompactIsoDate(std::string_view iso) {
  if (iso.size() != 10 || iso[4] != '-' || iso[7] != '-') return std::nullopt;
  const std::string compact = std::string(iso.substr(0, 4)) + std::string(iso.substr(5, 2)) + std::string(iso.substr(8));
  if (!IsCalendarDate(compact)) return std::nullopt;
  return compact;
}

bool ContactSelection::Selects(const LogContact& contact) const {
  if (!band.empty() && BandKey(contact.band) != BandKey(band)) return false;
  if (!mode.empty() && !EqualsIgnoringAsciiCase(contact.mode, mode) && !EqualsIgnoringAsciiCase(contact.submode, mode)) {
    return false;
  }
  if (since.empty() && until.empty()) return true;
  if (!IsCalendarDate(contact.qsoDate)) return false;
  return (since.empty() || contact.qsoDate >= since) && (until.empty() || contact.qsoDate <= until);
}

}  // namespace korvalinde
