#pragma once
// ADIF's bands and their edges, for a band written as a frequency (an EDI log's
// "144 MHz", a --band of 432) and for telling a band name from a typing slip.

#include <optional>
#include <string>
#include <string_view>

namespace korvalinde {

// ADIF's name of the band `mhz` lies in ("2m", "70cm"); empty outside every band.
std::string AdifBandOfMHz(double mhz);

// `text` as ADIF names the band, in lower case ("2M" gives "2m"); nothing when it
// names none.
std::optional<std::string> AdifBandNamed(std::string_view text);

// A frequency: a number ("1,3" and "1.3" alike) and MHz or GHz in any case, or
// with `bareIsMHz` a number alone, taken as MHz; blanks around it and the unit
// ignored. Nothing when `text` is none.
std::optional<double> FrequencyMHzOf(std::string_view text, bool bareIsMHz);

// A band as a user types it: ADIF's name in any case, or a frequency in a band
// (145.5, 432 MHz, 1,3 GHz). A bare number that is also the start of a band's name
// (2, 10, 70) is refused as unclear: 70 MHz is on 4 m, not on 70 cm.
struct BandReading {
  std::string band;     // ADIF's name, lower case; empty when refused
  std::string problem;  // why it was refused, naming `text` as given
};
BandReading BandOfText(std::string_view text);

}  // namespace korvalinde
