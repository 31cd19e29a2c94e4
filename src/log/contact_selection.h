#pragma once
// Which contacts a run draws and tables: those of one band, one mode (its SUBMODE
// too, so FT4 finds what is logged as MFSK/FT4), and of dates from and to the ones
// given. Each part left empty selects every contact.

#include <optional>
#include <string>
#include <string_view>

#include "log/contact.h"

namespace korvalinde {

struct ContactSelection {
  std::string band;   // ADIF's name, in any case
  std::string mode;   // in any case
  std::string since;  // YYYYMMDD, the first day taken
  std::string until;  // YYYYMMDD, the last day taken

  // A contact without a date of the form YYYYMMDD that names a real day is left out
  // by a date bound.
  bool Selects(const LogContact& contact) const;
};

// An ISO date, YYYY-MM-DD, as YYYYMMDD; nothing when it is none or names no day.
std::optional<std::string> CompactIsoDate(std::string_view iso);

}  // namespace korvalinde
