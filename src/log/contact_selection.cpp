#include "log/contact_selection.h"

#include <algorithm>

#include "log/band_colours.h"
#include "pc/cp437.h"

namespace korvalinde {
namespace {

bool IsDigits(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool IsCompactDate(std::string_view date) { return date.size() == 8 && IsDigits(date); }

}  // namespace

std::optional<std::string> CompactIsoDate(std::string_view iso) {
  if (iso.size() != 10 || iso[4] != '-' || iso[7] != '-') return std::nullopt;
  const std::string compact = std::string(iso.substr(0, 4)) + std::string(iso.substr(5, 2)) + std::string(iso.substr(8));
  if (!IsDigits(compact)) return std::nullopt;
  const int month = std::stoi(compact.substr(4, 2)), day = std::stoi(compact.substr(6));
  if (month < 1 || month > 12 || day < 1 || day > 31) return std::nullopt;
  return compact;
}

bool ContactSelection::Selects(const LogContact& contact) const {
  if (!band.empty() && BandKey(contact.band) != BandKey(band)) return false;
  if (!mode.empty() && !EqualsIgnoringAsciiCase(contact.mode, mode) && !EqualsIgnoringAsciiCase(contact.submode, mode)) {
    return false;
  }
  if (since.empty() && until.empty()) return true;
  if (!IsCompactDate(contact.qsoDate)) return false;
  return (since.empty() || contact.qsoDate >= since) && (until.empty() || contact.qsoDate <= until);
}

}  // namespace korvalinde
