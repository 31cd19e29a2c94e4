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

namespace {

// An EDI contact of mixed modes ("SSB/CW": sent in one, received in the other) is
// one of either mode, as a contester looking for the CW contacts counts it.
bool ModeIs(std::string_view given, std::string_view wanted) {
  if (EqualsIgnoringAsciiCase(given, wanted)) return true;
  const std::size_t slash = given.find('/');
  return slash != std::string_view::npos &&
         (EqualsIgnoringAsciiCase(given.substr(0, slash), wanted) ||
          EqualsIgnoringAsciiCase(given.substr(slash + 1), wanted));
}

}  // namespace

bool ContactSelection::Selects(const LogContact& contact) const {
  if (!band.empty() && BandKey(contact.band) != BandKey(band)) return false;
  if (!mode.empty() && !ModeIs(contact.mode, mode) && !EqualsIgnoringAsciiCase(contact.submode, mode)) return false;
  if (since.empty() && until.empty()) return true;
  if (!IsCalendarDate(contact.qsoDate)) return false;
  return (since.empty() || contact.qsoDate >= since) && (until.empty() || contact.qsoDate <= until);
}

}  // namespace korvalinde
